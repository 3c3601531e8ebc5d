#pragma once
// A warning message box that does not block, shown over a component.

#include <juce_gui_basics/juce_gui_basics.h>

// Shows the box with one "OK" button over `over`. When it closes, the window
// `over` sits in is drawn again, all of it: under X11 the picture of the box
// could otherwise stay until some later event arrives (see
// GenericEditor::repaintAfterDialog).
void showWarningBox(juce::Component& over, const juce::String& title, const juce::String& message);
