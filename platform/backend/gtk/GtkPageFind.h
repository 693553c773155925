// Find in the page: every match of a text marked (ignoring case), one of
// them shown, round the page, and the number of matches told.
#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <string>

#include "core/Classes.h"

class TGtkPageFind {
 public:
  // Finds in View; Found hears each search's count of matches, 0 for none.
  TGtkPageFind(WebKitWebView* View, std::function<void(Integer Count)> Found);
  ~TGtkPageFind();
  TGtkPageFind(const TGtkPageFind&) = delete;
  TGtkPageFind& operator=(const TGtkPageFind&) = delete;

  // An empty Text ends the search.
  void Find(const std::string& Text);
  void Next(bool Backwards);
  // The marks go; the page stays where it is.
  void End();

 private:
  void FoundText(guint Count);
  void NotFound();

  WebKitFindController* FController;
  const std::function<void(Integer Count)> FFound;
  bool FSearching = false;
  // The engine counts the matches for a new search only; a step to the
  // next match is answered as one, and told as the search's count.
  bool FCounted = false;
  Integer FCount = 0;
};
