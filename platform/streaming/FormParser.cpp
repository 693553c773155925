/*
 * Turns the text form of a component tree into TFormObject values by recursive descent. TLexer
 * cuts the text into tokens and counts lines; TParser holds exactly one token of lookahead and
 * calls Advance to replace it. Each parse method starts with its first token current and leaves
 * the token after its construct current. The first problem ends the parse with an exception naming
 * the source and line, so no partial tree is returned. Both classes refer to the caller's text and
 * source name without copying them, so these must outlive the parse.
 */
#include "core/Utf16.h"
#include "streaming/FormParser.h"

#include <cstdint>
#include <limits>

namespace {

enum class TTokenKind { EndOfText, Identifier, Number, String, Symbol };

// Which of the fields below Line is filled depends on Kind; the others keep their defaults.
struct TToken {
  TTokenKind Kind = TTokenKind::EndOfText;
  int Line = 1;
  std::string Text;             // as written, for identifiers, numbers and symbols
  std::uint64_t Magnitude = 0;  // numbers; kNumberTooLarge when it does not fit
  String Value;                 // strings, decoded
};

// The magnitude of the most negative Int64; anything larger saturates at
// kNumberTooLarge, which the parser reports as out of range.
constexpr std::uint64_t kLargestMagnitude = std::uint64_t{1} << 63;
// One above the largest value that a minus sign can still make valid, so it fails the range check
// with either sign.
constexpr std::uint64_t kNumberTooLarge = kLargestMagnitude + 1;
constexpr char32_t kMaxCharCode = 0x10FFFF;

// Only ASCII counts, whatever the locale, so an accented letter outside a string or comment is an
// unexpected character.
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// Returns -1 for a character that is no digit in Base, which is what ends the digit loops.
int DigitValue(char c, unsigned Base) {
  if (IsDigit(c)) return c - '0';
  if (Base == 16 && c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (Base == 16 && c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Ignores case for ASCII letters only, so "OBJECT" and "Object" both match the keyword.
bool SameWord(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y + 32);
    if (x != y) return false;
  }
  return true;
}

class TLexer {
 public:
  TLexer(std::string_view Text, const String& Source) : FText(Text), FSource(Source) {
    // Skips a UTF-8 byte order mark, which would otherwise be reported as an unexpected character.
    if (FText.starts_with("\xEF\xBB\xBF")) FPos = 3;
  }

  // Returns the next token, and EndOfText on every call once the text is used up.
  TToken Next() {
    SkipBlanks();
    TToken t;
    // Read after the blanks are skipped, so that the token carries the line it stands on rather
    // than the previous token's.
    t.Line = FLine;
    if (FPos >= FText.size()) return t;
    char c = FText[FPos];
    if (IsLetter(c)) {
      t.Kind = TTokenKind::Identifier;
      size_t start = FPos;
      while (FPos < FText.size() && (IsLetter(FText[FPos]) || IsDigit(FText[FPos]))) ++FPos;
      t.Text = FText.substr(start, FPos - start);
    } else if (IsDigit(c) || c == '$') {
      LexNumber(t);
    } else if (c == '\'' || c == '#') {
      t.Kind = TTokenKind::String;
      t.Value = LexString();
    } else if (std::string_view("=:.,[]+-").find(c) != std::string_view::npos) {
      t.Kind = TTokenKind::Symbol;
      t.Text = std::string(1, c);
      ++FPos;
    } else {
      Fail(u"unexpected character '" + CharacterAt(FPos) + u"'");
    }
    return t;
  }

 private:
  [[noreturn]] void Fail(const String& Problem) const { ThrowFormError(FSource, FLine, Problem); }

  void SkipBlanks() {
    while (FPos < FText.size()) {
      char c = FText[FPos];
      // Only the line feed counts a line, so CR LF counts once. A "//" comment stops in front of
      // its line feed, which then comes through here and is counted.
      if (c == '\n') {
        ++FLine;
        ++FPos;
      } else if (c == ' ' || c == '\t' || c == '\r') {
        ++FPos;
      } else if (FText.substr(FPos, 2) == "//") {
        while (FPos < FText.size() && FText[FPos] != '\n') ++FPos;
      } else {
        return;
      }
    }
  }

  // The character starting at Pos, for messages.
  String CharacterAt(size_t Pos) const {
    // Control characters are shown by code, such as #7, as they would be unreadable in a message.
    auto lead = static_cast<unsigned char>(FText[Pos]);
    if (lead < 32 || lead == 127) return u"#" + IntToStr(lead);
    // Four bytes are the longest UTF-8 sequence. They may also hold following characters, so only
    // the first one decoded is kept, both halves if it is a surrogate pair.
    String decoded = FromUtf8(FText.substr(Pos, 4));
    bool pair = StartsPair(decoded, 0);
    return decoded.substr(0, pair ? 2 : 1);
  }

  // Reads decimal digits, or hexadecimal ones after "$". The sign is a separate token that the
  // parser handles.
  void LexNumber(TToken& t) {
    t.Kind = TTokenKind::Number;
    size_t start = FPos;
    unsigned base = 10;
    if (FText[FPos] == '$') {
      base = 16;
      ++FPos;
    }
    size_t firstDigit = FPos;
    std::uint64_t value = 0;
    for (int d; FPos < FText.size() && (d = DigitValue(FText[FPos], base)) >= 0; ++FPos) {
      auto digit = static_cast<unsigned>(d);
      // Tests before multiplying, so the value cannot wrap. 9223372036854775808 (2^63) still fits,
      // but a final 9 instead of 8 exceeds the limit and stores kNumberTooLarge. That value
      // exceeds every later limit too, so further digits leave it unchanged.
      value = value > (kLargestMagnitude - digit) / base ? kNumberTooLarge : value * base + digit;
    }
    // True for a "$" without any hexadecimal digit after it.
    bool malformed = FPos == firstDigit;
    // "12px", "1.5" and "$fg" are not numbers of this format.
    while (FPos < FText.size() && (IsLetter(FText[FPos]) || IsDigit(FText[FPos]) || FText[FPos] == '.')) {
      malformed = true;
      ++FPos;
    }
    t.Text = FText.substr(start, FPos - start);
    // Raised only after the whole word has been consumed, so that the message shows "12px" and not
    // just "12".
    if (malformed) Fail(u"invalid number '" + FromUtf8(t.Text) + u"'");
    t.Magnitude = value;
  }

  // Quoted pieces and #codes glued together form one string.
  String LexString() {
    String out;
    int startLine = FLine;
    while (FPos < FText.size()) {
      if (FText[FPos] == '\'') {
        ++FPos;
        std::string piece;
        while (true) {
          // A quoted piece may not cross a line end, so a forgotten quote is reported on its own
          // line.
          if (FPos >= FText.size() || FText[FPos] == '\n') {
            ThrowFormError(FSource, startLine, u"unterminated string");
          }
          char c = FText[FPos++];
          if (c == '\'') {
            // A doubled quote stands for one quote character: the second is skipped and the first
            // is appended below.
            if (FPos < FText.size() && FText[FPos] == '\'') {
              ++FPos;
            } else {
              break;
            }
          }
          piece += c;
        }
        // Converted once per piece, because a character may take several bytes and cannot be
        // decoded byte by byte.
        out += FromUtf8(piece);
      } else if (FText[FPos] == '#') {
        // Codes up to $FFFF are UTF-16 units as they are, so a lone
        // surrogate written as #55296 reads back unchanged.
        AppendCodePoint(out, LexCharCode());
      } else {
        break;
      }
    }
    return out;
  }

  // Called with FPos at '#'. Both #65 and #$41 give 65.
  char32_t LexCharCode() {
    ++FPos;  // '#'
    unsigned base = 10;
    if (FPos < FText.size() && FText[FPos] == '$') {
      base = 16;
      ++FPos;
    }
    size_t start = FPos;
    char32_t code = 0;
    for (int d; FPos < FText.size() && (d = DigitValue(FText[FPos], base)) >= 0; ++FPos) {
      code = code * base + static_cast<char32_t>(d);
      // Checked after each digit, so code stays small enough that the next multiplication cannot
      // overflow 32 bits.
      if (code > kMaxCharCode) Fail(u"character code out of range (at most #1114111)");
    }
    if (FPos == start) Fail(u"expected a character code after '#'");
    return code;
  }

  std::string_view FText;
  const String& FSource;
  size_t FPos = 0;
  int FLine = 1;
};

class TParser {
 public:
  // Loads the first token, because the parse methods expect one to be current. An error in that
  // token is therefore thrown from the constructor.
  TParser(std::string_view Text, const String& Source) : FLexer(Text, Source), FSource(Source) { Advance(); }

  // Accepts exactly one top-level object; only blanks and comments may follow its 'end'.
  TFormObject ParseForm() {
    if (!IsWord("object")) Fail(FToken.Line, u"expected 'object' but found " + Describe(FToken));
    TFormObject top = ParseObject(1);
    if (FToken.Kind != TTokenKind::EndOfText) {
      Fail(FToken.Line, u"unexpected " + Describe(FToken) + u" after the final 'end'");
    }
    return top;
  }

 private:
  [[noreturn]] void Fail(int Line, const String& Problem) const { ThrowFormError(FSource, Line, Problem); }

  void Advance() { FToken = FLexer.Next(); }

  bool IsWord(std::string_view Word) const {
    return FToken.Kind == TTokenKind::Identifier && SameWord(FToken.Text, Word);
  }
  bool IsSymbol(char Symbol) const { return FToken.Kind == TTokenKind::Symbol && FToken.Text[0] == Symbol; }

  static String Describe(const TToken& t) {
    switch (t.Kind) {
      case TTokenKind::EndOfText:
        return u"the end of the text";
      case TTokenKind::String:
        return u"a string";
      default:
        return u"'" + FromUtf8(t.Text) + u"'";
    }
  }

  std::string ExpectIdentifier(const char16_t* What) {
    if (FToken.Kind != TTokenKind::Identifier) {
      Fail(FToken.Line, String(u"expected ") + What + u" but found " + Describe(FToken));
    }
    // The text is taken before Advance, which overwrites the token.
    std::string text = std::move(FToken.Text);
    Advance();
    return text;
  }

  // At `object`.
  TFormObject ParseObject(int Depth) {
    TFormObject obj;
    obj.Line = FToken.Line;
    // Nesting is handled by recursion, so this limit also bounds the stack that a deeply nested
    // text can use. The top object has depth 1.
    if (Depth > kMaxFormDepth) {
      Fail(obj.Line, u"objects nested deeper than " + IntToStr(kMaxFormDepth) + u" levels");
    }
    Advance();
    std::string first = ExpectIdentifier(u"a component name");
    // The first identifier is a name only if a colon follows: "object Button1: TButton" has both,
    // while "object TButton" has a class and an empty name.
    if (IsSymbol(':')) {
      Advance();
      obj.Name = FromUtf8(first);
      obj.ClassName = ExpectIdentifier(u"a class name");
    } else {
      obj.ClassName = std::move(first);
    }
    // Properties are read until 'object' or 'end', then the children. A property after a child
    // ends both loops and gets its own message below.
    while (FToken.Kind == TTokenKind::Identifier && !IsWord("object") && !IsWord("end")) {
      obj.Properties.push_back(ParseProperty());
    }
    while (IsWord("object")) obj.Children.push_back(ParseObject(Depth + 1));
    if (FToken.Kind == TTokenKind::EndOfText) {
      String header = obj.Name.empty() ? String() : obj.Name + u": ";
      // Reported at the object's opening line, since the end of the text would not show which
      // object was left open.
      Fail(obj.Line, u"'object " + header + FromUtf8(obj.ClassName) + u"' has no matching 'end'");
    }
    if (!IsWord("end")) {
      if (FToken.Kind == TTokenKind::Identifier && !obj.Children.empty()) {
        Fail(FToken.Line,
             u"property '" + FromUtf8(FToken.Text) + u"' after a child object; properties come first");
      }
      Fail(FToken.Line, u"expected a property, 'object' or 'end' but found " + Describe(FToken));
    }
    Advance();
    return obj;
  }

  // A dotted name is kept as one string, so "Font.Size = 12" gives the name "Font.Size". The dots
  // are separate tokens, so blanks around them are accepted and dropped.
  TFormProperty ParseProperty() {
    TFormProperty prop;
    prop.Line = FToken.Line;
    prop.Name = ExpectIdentifier(u"a property name");
    while (IsSymbol('.')) {
      Advance();
      prop.Name += '.';
      prop.Name += ExpectIdentifier(u"a property name after '.'");
    }
    if (!IsSymbol('=')) Fail(FToken.Line, u"expected '=' but found " + Describe(FToken));
    Advance();
    prop.Value = ParseValue();
    return prop;
  }

  TValue ParseValue() {
    switch (FToken.Kind) {
      case TTokenKind::Number:
        return ParseNumber(false);
      case TTokenKind::String:
        return ParseString();
      case TTokenKind::Identifier: {
        // These words mean that the value is missing, as when 'end' follows "Caption =". Leaving
        // the switch leads to the error at the bottom.
        if (IsWord("object") || IsWord("end")) break;
        std::string word = std::move(FToken.Text);
        Advance();
        // Any other word stays an identifier value, for the reader of the form to interpret.
        if (SameWord(word, "True")) return true;
        if (SameWord(word, "False")) return false;
        return TIdentValue{FromUtf8(word)};
      }
      case TTokenKind::Symbol:
        if (IsSymbol('-') || IsSymbol('+')) {
          bool negative = IsSymbol('-');
          Advance();
          if (FToken.Kind != TTokenKind::Number) {
            Fail(FToken.Line, u"expected a number after the sign but found " + Describe(FToken));
          }
          return ParseNumber(negative);
        }
        if (IsSymbol('[')) return ParseSet();
        break;
      case TTokenKind::EndOfText:
        break;
    }
    Fail(FToken.Line, u"expected a value but found " + Describe(FToken));
  }

  TValue ParseNumber(bool Negative) {
    constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<Int64>::max());
    std::uint64_t m = FToken.Magnitude;
    // The limit is 2^63 - 1, or 2^63 after a minus sign. The check comes before Advance because
    // the message still needs the token.
    if (m > kMax + (Negative ? 1 : 0)) {
      Fail(FToken.Line,
           u"number " + String(Negative ? u"-" : u"") + FromUtf8(FToken.Text) + u" out of range");
    }
    Advance();
    if (!Negative) return static_cast<Int64>(m);
    // -(2^63) has no positive counterpart, so negate in unsigned arithmetic.
    return m == kMax + 1 ? std::numeric_limits<Int64>::min() : -static_cast<Int64>(m);
  }

  // Joins strings linked by "+", which lets a long text continue on the next line.
  TValue ParseString() {
    String s = std::move(FToken.Value);
    Advance();
    while (IsSymbol('+')) {
      Advance();
      if (FToken.Kind != TTokenKind::String) {
        Fail(FToken.Line, u"expected a string after '+' but found " + Describe(FToken));
      }
      s += FToken.Value;
      Advance();
    }
    return s;
  }

  // Accepts "[]" as an empty set. After a comma another element is required, so "[a,]" fails.
  // Elements keep their written order, and duplicates are not removed.
  TValue ParseSet() {
    Advance();  // '['
    TSetValue set;
    if (IsSymbol(']')) {
      Advance();
      return set;
    }
    while (true) {
      set.Items.push_back(FromUtf8(ExpectIdentifier(u"a set element")));
      if (IsSymbol(']')) break;
      if (!IsSymbol(',')) Fail(FToken.Line, u"expected ',' or ']' in a set but found " + Describe(FToken));
      Advance();
    }
    Advance();
    return set;
  }

  TLexer FLexer;
  const String& FSource;
  // The one token of lookahead: read, but not yet consumed.
  TToken FToken;
};

}  // namespace

TFormObject ParseFormText(std::string_view Text, const String& SourceName) {
  return TParser(Text, SourceName).ParseForm();
}

void ThrowFormError(const String& SourceName, int Line, const String& Problem) {
  throw Exception(SourceName + u" line " + IntToStr(Line) + u": " + Problem);
}

// Follows the lexer's rule for identifiers: an ASCII letter or underscore first, then digits as
// well. The two must stay in step, or a name accepted here might not read back as one token. Dots
// are refused, and so is the empty name.
bool IsFormIdentifier(std::u16string_view Name) {
  if (Name.empty()) return false;
  for (size_t i = 0; i < Name.size(); ++i) {
    Char c = Name[i];
    bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
    if (!letter && !(i > 0 && c >= u'0' && c <= u'9')) return false;
  }
  return true;
}
