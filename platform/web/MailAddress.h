// A mail address a page hands to the desktop's mail program. Its query
// may carry any field the mail program knows, and some fill in more than
// a message: "attach" and the like have attached local files. Only the
// fields that make a message are passed on.
#pragma once

#include <string>
#include <string_view>

// Uri (a mailto: address) with only its to, cc, bcc, subject and body
// fields, named in lower case, and without a fragment. Fields are split at
// every "&" and "?", and their names are compared once percent-decoded and
// in any case, as mail programs read them; the address part ends where an
// encoded "?" would start a query once decoded.
std::string MailtoForDesktop(std::string_view Uri);
