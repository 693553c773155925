// How an edit box shows its text on one line: the characters drawn (one
// password character for each, or the input method's composition in place
// of the selection), laid out by Pango in the box's font, where each
// position lies, and how far the line is scrolled to keep the caret in
// view.
#pragma once

#include <memory>
#include <optional>

#include "controls/EditText.h"
#include "core/Types.h"
#include "graphics/Graphics.h"
#include "graphics/Handles.h"

// Geometry is given in an area of the client: unscrolled, the text starts
// at its left edge; the line is centred in its height.
//
// A long line is kept in pieces that begin at words, each laid out once:
// an edit lays out again only the pieces it touched, and drawing lays out
// only the pieces in view, so typing costs the same however long the text.
class TEditLayout {
 public:
  // Text and Font belong to the edit box and outlive the layout.
  TEditLayout(const TEditText& Text, TFont* Font);
  ~TEditLayout();
  TEditLayout(const TEditLayout&) = delete;
  TEditLayout& operator=(const TEditLayout&) = delete;

  // The text or the font changed: the line is laid out again when next
  // needed.
  void TextChanged();
  // A composition shows in place of the selection, so it moves with it.
  void SelectionChanged();

  // Shown once for every character (a pair is one) when not #0.
  Char PasswordChar() const { return FPasswordChar; }
  void SetPasswordChar(Char Value);
  // The input method's composition, with its own cursor at Cursor; an
  // empty text ends it. A password hides it.
  const String& Preedit() const { return FPreedit; }
  void SetPreedit(const String& Text, Integer Cursor);

  // A line narrower than its area ends at the area's right edge (less a
  // pixel for the caret) in place of starting at its left.
  bool RightAligned() const { return FRightAligned; }
  void SetRightAligned(bool Value) { FRightAligned = Value; }

  // Where the line's top left is drawn.
  TPoint Origin(const TRect& Area) const;
  // What places the line's glyphs in Area: its origin and its ascent.
  struct TPlacement {
    TPoint Origin;
    Integer Ascent = 0;
  };
  TPlacement Placement(const TRect& Area) const;
  // The client x from which the last edit of the text changed what the
  // line shows: the start of what was laid out again, less the reach of a
  // glyph's ink past its piece. What lies before it is as it was.
  Integer EditedFrom(const TRect& Area) const;
  TRect CaretRect(const TRect& Area) const;
  TRect SelectionRect(const TRect& Area) const;
  // The text position at client X: the nearest edge, or the character
  // under X.
  Integer IndexAt(const TRect& Area, Integer X, bool Nearest) const;
  // Scrolls as little as keeps the caret in Area, and leaves no empty room
  // after the text while some of it is scrolled away.
  void ScrollToCaret(const TRect& Area);

  // Draws the part of the line in Area on Cairo, in its current source:
  // underlined or struck out as the font says, the composition underlined,
  // and, given SelectedText, the selection in that colour.
  void Draw(cairo_t* Cairo, const TRect& Area, std::optional<COLORREF> SelectedText) const;

 private:
  struct TLine;

  const TLine& Line() const;
  // Lays Text out whole, as the line from now on.
  const TLine& NewLine(String&& Text, HFONT Font, const cairo_font_options_t* Options,
                       double Resolution) const;
  void ShownText(String& Out) const;
  bool ShowsPreedit() const { return !FPreedit.empty() && !FPasswordChar; }
  Integer ShownIndex(Integer TextIndex) const;
  Integer TextIndex(Integer ShownIndex) const;
  Integer ShownCaret() const;
  Integer Top(const TRect& Area) const;
  // How far right alignment moves the line in Area.
  Integer Indent(const TRect& Area) const;

  const TEditText& FText;
  TFont* const FFont;
  Char FPasswordChar = 0;
  String FPreedit;
  Integer FPreeditCursor = 0;
  Integer FScrollX = 0;
  bool FRightAligned = false;
  // The line as last laid out, and whether the text changed since.
  mutable std::unique_ptr<TLine> FLine;
  mutable bool FStale = true;
};

// The height of a line of text in Font.
Integer LineHeight(TFont* Font);
