#include "WarningBox.h"

void showWarningBox(juce::Component& over, const juce::String& title, const juce::String& message)
{
    // The box is deleted after this callback, in the same message, so the
    // repaint it asks for comes after the box has left the screen.
    juce::AlertWindow::showAsync(juce::MessageBoxOptions()
                                     .withIconType(juce::MessageBoxIconType::WarningIcon)
                                     .withTitle(title)
                                     .withMessage(message)
                                     .withButton("OK")
                                     .withAssociatedComponent(&over),
                                 [safe = juce::Component::SafePointer<juce::Component>(&over)](int) {
                                     if (safe != nullptr)
                                         if (auto* window = safe->getTopLevelComponent())
                                             window->repaint();
                                 });
}
