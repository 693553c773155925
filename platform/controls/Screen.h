// The screen object: the size of the screen the forms show on.
#pragma once

#include "core/Classes.h"

class TScreen : public TComponent {
  DECLARE_CLASS(TScreen, TComponent)
 public:
  using TComponent::TComponent;
  // The primary screen's full size.
  Integer Width() const;
  Integer Height() const;
};

extern TScreen* Screen;
