// The X/Y blend pad: the skin behind it, its cross-hair and handle, and the
// two read-outs that carry the blend parameters.
#include "Editor.h"

#include <algorithm>

#include "SkinGeometry.h"

void GenericEditor::updatePadGeometry()
{
    padX = static_cast<float>(layout::pad.x) * scale;
    padY = static_cast<float>(layout::pad.y) * scale;
    padWidth = static_cast<float>(layout::pad.w) * scale;
    padHeight = static_cast<float>(layout::pad.h) * scale;
    padMargin = static_cast<float>(layout::padMargin) * scale;
}

void GenericEditor::paint(juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();

    if (bypassToggle.getToggleState())
    {
        g.drawImageAt(backgroundBypassedImage.rescaled(w, h, juce::Graphics::highResamplingQuality), 0, 0);
        return;
    }

    g.drawImageAt(backgroundImage.rescaled(w, h, juce::Graphics::highResamplingQuality), 0, 0);

    dragArea = { static_cast<int>(padX - padMargin), static_cast<int>(padY - padMargin),
                 static_cast<int>(padWidth + 2.0f * padMargin), static_cast<int>(padHeight + 2.0f * padMargin) };
    handleX = static_cast<float>(blendXSlider.getValue()) * (padWidth - 1.0f) / 100.0f;
    handleY = static_cast<float>(blendYSlider.getValue()) * (padHeight - 1.0f) / 100.0f;

    // Cross-hair through the blend point; 0 sits on the pad's left edge and bottom row.
    g.setColour(juce::Colours::darkorange);
    const float crossY = padY + (padHeight - 1.0f - handleY);
    horizontalLine = { padX, crossY, padX + padWidth, crossY };
    g.drawLine(horizontalLine, 1.0f);

    const float crossX = padX + handleX;
    verticalLine = { crossX, padY, crossX, padY + padHeight };
    g.drawLine(verticalLine, 1.0f);

    g.setColour(juce::Colours::white);
    g.fillEllipse(crossX - 6.0f, crossY - 6.0f, 11.0f, 11.0f);
}

// Dragging on the pad moves the blend point. Inside the margin the handle
// sticks to the nearest edge; outside the drag area nothing happens.
void GenericEditor::mouseDrag(const juce::MouseEvent& event)
{
    const auto mouse = event.getEventRelativeTo(this).getPosition();
    if (!dragArea.contains(mouse))
        return;

    float hx = std::max(0.0f, static_cast<float>(mouse.x) - padX);
    if (hx >= padWidth)
        hx = padWidth - 1.0f;

    // Screen y grows downwards, the blend value upwards.
    float hy = std::max(0.0f, (padHeight - 1.0f) - (static_cast<float>(mouse.y) - padY));
    if (hy >= padHeight)
        hy = padHeight - 1.0f;

    handleX = hx;
    handleY = hy;

    // The read-outs clamp to 0..100 and snap to their step; the parameters follow them.
    blendXSlider.setValue(static_cast<double>(hx * 100.0f / (padWidth - 1.0f)), juce::sendNotification);
    blendYSlider.setValue(static_cast<double>(hy * 100.0f / (padHeight - 1.0f)), juce::sendNotification);

    const auto area = dragArea.getIntersection(getLocalBounds());
    if (!area.isEmpty())
        repaint(area);
}

void GenericEditor::sliderXYSetup(juce::Slider& readout, std::unique_ptr<SliderAttachment>& attachment,
                                  const juce::String& paramId)
{
    addAndMakeVisible(readout);
    attachment = std::make_unique<SliderAttachment>(valueTreeState, paramId, readout);
    readout.setLookAndFeel(&invisibleSliderLookAndFeel);
    readout.setSliderStyle(juce::Slider::LinearBarVertical);
    readout.setTextBoxStyle(juce::Slider::TextBoxBelow, false, 60, 20);
    readout.onValueChange = [this] { blendReadoutChanged(); };
}

// Every blend change, whatever its source, moves the cross-hair.
void GenericEditor::blendReadoutChanged()
{
    const auto area =
        juce::Rectangle<int>(0, 0, skin::designWidth, skin::designHeight).getIntersection(getLocalBounds());
    if (!area.isEmpty())
        repaint(area);
}
