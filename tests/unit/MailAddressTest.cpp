#include <gtest/gtest.h>

#include "web/MailAddress.h"

TEST(MailtoForDesktop, KeepsOnlyTheFieldsOfAMessage) {
  struct Case {
    const char* uri;
    const char* passed;
  } cases[] = {
      {"mailto:a@example.net", "mailto:a@example.net"},
      {"mailto:a@example.net?", "mailto:a@example.net"},
      {"mailto:", "mailto:"},
      {"mailto:a@example.net?subject=Hi&body=x%20y", "mailto:a@example.net?subject=Hi&body=x%20y"},
      {"mailto:?to=a@example.net&cc=b@example.net&bcc=c@example.net",
       "mailto:?to=a@example.net&cc=b@example.net&bcc=c@example.net"},
      {"mailto:a@example.net?attach=/etc/passwd", "mailto:a@example.net"},
      {"mailto:a@example.net?subject=x&attachment=file:///home/u/.ssh/id_rsa&body=y",
       "mailto:a@example.net?subject=x&body=y"},
      // Names in any case, and percent-encoded, are the same names.
      {"MAILTO:a@example.net?ATTACH=/etc/passwd&Subject=x", "mailto:a@example.net?subject=x"},
      {"mailto:a@example.net?%61ttach=/etc/passwd&%53UBJECT=x", "mailto:a@example.net?subject=x"},
      // A second "?" splits fields as "&" does; empty fields go.
      {"mailto:a@example.net?subject=x?attach=/etc/passwd", "mailto:a@example.net?subject=x"},
      {"mailto:a@example.net??&&attach=/x&&body=y&", "mailto:a@example.net?body=y"},
      {"mailto:a@example.net?subject&attach", "mailto:a@example.net"},
      // An encoded "?" in the address ends it.
      {"mailto:a@example.net%3Fattach=/etc/passwd", "mailto:a@example.net"},
      {"mailto:a@example.net%3fbody=y", "mailto:a@example.net?body=y"},
      // Values stay as the page wrote them; the fragment goes.
      {"mailto:a@example.net?body=%26attach%3D/x", "mailto:a@example.net?body=%26attach%3D/x"},
      {"mailto:a@example.net?body=y#attach=/x", "mailto:a@example.net?body=y"},
      {"mailto:a@example.net#x", "mailto:a@example.net"},
  };
  for (const Case& c : cases) EXPECT_EQ(MailtoForDesktop(c.uri), c.passed) << c.uri;
}
