// The text of a form resource, parsed into a tree before anything is
// created from it:
//
//   object FmMain: TFmMain          (or "object TFmMain" for no name)
//     Caption = 'Title'#13#10'line' + 'more'
//     Font.Height = -12
//     Anchors = [akLeft, akTop]
//     object lbTitle: TLabel
//       OnClick = lbTitleClick
//     end
//   end
//
// Properties come before child objects; `//` starts a comment; strings are
// UTF-8 between single quotes ('' is a quote) glued to #nnn / #$hh codes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/TypInfo.h"

// Objects nest at most this deep, so neither reading nor writing can
// exhaust the stack.
constexpr int kMaxFormDepth = 64;

struct TFormProperty {
  std::string Name;  // dotted through object properties: "Font.Height"
  TValue Value;
  int Line = 0;
};

struct TFormObject {
  String Name;  // empty for an unnamed object
  std::string ClassName;
  int Line = 0;  // of its `object`
  std::vector<TFormProperty> Properties;
  std::vector<TFormObject> Children;
};

// Throws Exception "<SourceName> line <N>: <problem>" for text that is not
// a form resource.
TFormObject ParseFormText(std::string_view Text, const String& SourceName);

// Every error about a form resource reads "<SourceName> line <N>: <problem>".
[[noreturn]] void ThrowFormError(const String& SourceName, int Line, const String& Problem);

// Names, identifiers and set items are ASCII identifiers: a letter or `_`,
// then letters, digits and `_`.
bool IsFormIdentifier(std::u16string_view Name);
