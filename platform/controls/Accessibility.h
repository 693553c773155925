// A form's controls as assistive technologies see them: described from the
// control tree (each control says what it is through
// TControl::DescribeAccessible), and the changes between two descriptions
// as the events a screen reader listens for.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "backend/Accessible.h"
#include "controls/Gapped.h"

class TControl;
class TCustomForm;

// Control as assistive technologies see it; false when it only decorates.
// Given the control's node as described Before, a text still at the
// revision read then is moved from there rather than read again.
bool DescribeControl(const TControl& Control, TAccessibleNode& Node, TAccessibleNode* Before = nullptr);
// Every exposed control inside Form (not the form itself), hidden ones
// included, parents before their children. A control that a web page
// covers whole is not showing. Texts still as in Before are moved from it.
std::vector<TAccessibleNode> DescribeForm(const TCustomForm& Form, std::vector<TAccessibleNode>* Before = nullptr);
// A text revision that no text of any control has had yet. A control takes
// one whenever its text may change, so that a revision names one text even
// across controls: one made where a freed one was (the same id) cannot be
// taken for it.
std::uint64_t NewTextRevision();
// The exposed control of Form that Id names, or null.
TControl* FindAccessibleControl(const TCustomForm& Form, TAccessibleId Id);
// The events that take a window from Before to After.
std::vector<TAccessibleEvent> AccessibleChanges(const std::vector<TAccessibleNode>& Before,
                                                const std::vector<TAccessibleNode>& After);

// Keeps a form's native window told what changed among its accessible
// controls.
class TAccessibilityTracker {
 public:
  explicit TAccessibilityTracker(TCustomForm& Form) : FForm(Form) {}
  // Describes the form again and reports the changes since last time,
  // while an assistive technology watches the window.
  void Refresh();
  // An assistive technology was given Nodes: until it watched, changes are
  // told from what it was given.
  void Seen(const std::vector<TAccessibleNode>& Nodes);

 private:
  TCustomForm& FForm;
  // What changes are told from, while Tracking: the nodes, and apart from
  // them their texts, each kept with a gap where it last changed.
  std::vector<TAccessibleNode> FLast;
  std::unordered_map<TAccessibleId, TGappedText> FTexts;
  bool FTracking = false;
};
