/*
 * Walks a component tree depth first and appends its text to one string: the object line, its
 * properties, its children, then `end`. Names, identifiers and set items are checked on the way
 * and strings are escaped, so that the parser can read the result. A problem throws, and the text
 * built so far is dropped with the writer.
 */
#include "streaming/FormWriter.h"

#include "core/TypInfo.h"
#include "core/Utf16.h"
#include "streaming/FormParser.h"

namespace {

// Judges one code unit at a time. Both halves of a surrogate pair give true, the low one by
// looking back at i - 1, so a quoted run never splits a pair.
bool IsPrintable(const String& s, size_t i) {
  Char c = s[i];
  if (c < 32 || (c >= 127 && c < 160)) return false;
  if (IsHighSurrogate(c)) return StartsPair(s, i);
  if (IsLowSurrogate(c)) return i > 0 && StartsPair(s, i - 1);
  return true;
}

// Printable runs go between quotes as UTF-8; control characters and lone
// surrogates become #codes, so every string survives the round trip.
std::string QuoteString(const String& s) {
  // The loop below would write nothing for an empty string, leaving the property without a value.
  if (s.empty()) return "''";
  std::string out;
  size_t i = 0;
  // Alternates between codes and quoted runs: the text it's followed by characters 13 and 10
  // becomes 'it''s'#13#10.
  while (i < s.size()) {
    if (!IsPrintable(s, i)) {
      out += '#' + std::to_string(s[i++]);
      continue;
    }
    size_t start = i;
    while (i < s.size() && IsPrintable(s, i)) ++i;
    out += '\'';
    // Doubling quotes byte by byte is sound in UTF-8, where the quote's byte never occurs inside a
    // longer sequence.
    for (char c : ToUtf8(std::u16string_view(s).substr(start, i - start))) {
      out += c;
      if (c == '\'') out += '\'';
    }
    out += '\'';
  }
  return out;
}

std::string Identifier(const String& Name, const String& What) {
  if (!IsFormIdentifier(Name)) throw Exception(What + u" '" + Name + u"' is not an identifier");
  return ToUtf8(Name);
}

std::string FormatValue(const TValue& Value) {
  struct TFormat {
    std::string operator()(Int64 v) const { return std::to_string(v); }
    std::string operator()(bool v) const { return v ? "True" : "False"; }
    std::string operator()(const String& v) const { return QuoteString(v); }
    std::string operator()(const TIdentValue& v) const { return Identifier(v.Name, u"value"); }
    // An empty set gives [], two items give [akLeft, akTop].
    std::string operator()(const TSetValue& v) const {
      std::string out = "[";
      for (size_t i = 0; i < v.Items.size(); ++i) {
        if (i > 0) out += ", ";
        out += Identifier(v.Items[i], u"set element");
      }
      return out + "]";
    }
  };
  return std::visit(TFormat{}, Value);
}

const TClassInfo& ClassOf(const TObject* Obj) {
  const TClassInfo* info = TClassRegistry::Instance().Find(Obj);
  if (!info) throw Exception(u"class '" + Str(Obj->ClassName()) + u"' is not registered");
  return *info;
}

class TFormWriter final : public TWriteContext {
 public:
  explicit TFormWriter(TComponent* Root) : FRoot(Root) {}
  TComponent* Root() const override { return FRoot; }

  std::string Write() {
    WriteObject(FRoot, 1);
    // Moves the text out, so a writer is good for one call.
    return std::move(FOut);
  }

 private:
  void WriteObject(TComponent* Component, int Depth) {
    // The root is at depth 1, so 64 levels pass and the 65th throws.
    if (Depth > kMaxFormDepth) {
      throw Exception(u"components nested deeper than " + IntToStr(kMaxFormDepth) + u" levels");
    }
    std::string indent(2 * static_cast<size_t>(Depth - 1), ' ');
    FOut += indent + "object ";
    if (!Component->Name().empty()) FOut += Identifier(Component->Name(), u"component name") + ": ";
    FOut += Component->ClassName();
    FOut += '\n';
    try {
      WriteProperties(Component, ClassOf(Component), indent + "  ", "", 1);
    } catch (const Exception& e) {
      throw Exception(u"cannot write " +
                      (Component->Name().empty() ? String(u"an unnamed component") : Component->Name()) +
                      u": " + e.Message());
    }
    // Kept outside the try above, so an error in a nested component names that component and not
    // each of its ancestors as well.
    Component->GetChildren([&](TComponent* child) { WriteObject(child, Depth + 1); }, FRoot);
    FOut += indent + "end\n";
  }

  // Depth guards against an object property that leads back to its owner.
  void WriteProperties(TObject* Obj, const TClassInfo& Info, const std::string& Indent,
                       const std::string& Prefix, int Depth) {
    if (Depth > kMaxFormDepth) {
      throw Exception(u"object properties nested deeper than " + IntToStr(kMaxFormDepth) + u" levels");
    }
    for (const TPropInfo* p : Info.AllProps()) {
      std::string name = Prefix + p->Name;
      if (p->Kind == TPropKind::Object) {
        // An object property that holds nothing is skipped. Otherwise its name becomes the prefix:
        // "Font" passes on "Font.", which gives lines such as "Font.Height = -12".
        if (TPersistent* sub = p->Object(Obj))
          WriteProperties(sub, ClassOf(sub), Indent, name + ".", Depth + 1);
      } else if (p->Read) {
        std::optional<TValue> value = p->Read(Obj, *this);
        // No value means no line, so reading the text back leaves that property untouched.
        if (!value) continue;
        try {
          FOut += Indent + name + " = " + FormatValue(*value) + '\n';
        } catch (const Exception& e) {
          throw Exception(FromUtf8(name) + u": " + e.Message());
        }
      }
    }
  }

  TComponent* FRoot;
  std::string FOut;
};

}  // namespace

std::string WriteComponentToText(TComponent* Root) {
  if (!Root) throw Exception(u"no component to write");
  return TFormWriter(Root).Write();
}
