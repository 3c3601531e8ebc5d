#pragma once
// Helpers shared by the editor tests: opening a window on a processor,
// rendering components headless and reading what they drew.

#include <memory>

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "../plugin/PluginTestSupport.h"
#include "Editor.h"
#include "EditorTestAccess.h"

// Opens the processor's window the way a host does.
inline std::unique_ptr<GenericEditor> openEditor(KivProcessor& p)
{
    return std::unique_ptr<GenericEditor>(dynamic_cast<GenericEditor*>(p.createEditor()));
}

// Opens the window at a stored size, as a host reopening it would.
inline std::unique_ptr<GenericEditor> openAt(KivProcessor& p, int width, int height)
{
    p.editorWidth = width;
    p.editorHeight = height;
    return openEditor(p);
}

// The text box under a knob or read-out.
inline juce::Label* valueBoxOf(juce::Slider& slider)
{
    for (auto* child : slider.getChildren())
        if (auto* label = dynamic_cast<juce::Label*>(child))
            return label;
    return nullptr;
}

// Opens a knob's value box, replaces its text by typing and enters it as the
// return key does, as a user would; false when the box does not open. (The
// return key itself reaches the box through a posted message; no message is
// handled here, since a knob left at NaN would post them for ever.)
inline bool typeIntoValueBox(juce::Slider& slider, const juce::String& text)
{
    auto* box = valueBoxOf(slider);
    if (box == nullptr)
        return false;
    box->showEditor();
    auto* typing = box->getCurrentTextEditor();
    if (typing == nullptr)
        return false;
    typing->selectAll();
    typing->insertTextAtCaret(text);
    box->hideEditor(false);
    return true;
}

inline float paramValue(KivProcessor& p, const juce::String& id)
{
    return p.valueTreeState.getRawParameterValue(id)->load();
}

inline juce::Image render(juce::Component& c)
{
    return c.createComponentSnapshot(c.getLocalBounds(), true, 1.0f);
}

inline juce::Image solidImage(int w, int h, juce::Colour colour)
{
    juce::Image image(juce::Image::ARGB, w, h, true);
    image.clear(image.getBounds(), colour);
    return image;
}

// The smallest rectangle holding every pixel that is at least half opaque.
inline juce::Rectangle<int> opaqueBounds(const juce::Image& image)
{
    juce::Rectangle<int> found;
    bool any = false;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt(x, y).getAlpha() >= 128)
            {
                const juce::Rectangle<int> pixel(x, y, 1, 1);
                found = any ? found.getUnion(pixel) : pixel;
                any = true;
            }
    return found;
}

// A film strip whose frame i is filled with red level i, so a render tells
// which frame a knob drew.
inline juce::Image numberedStrip(int side)
{
    juce::Image strip(juce::Image::ARGB, side, side * 101, true);
    for (int frame = 0; frame <= 100; ++frame)
        strip.clear({ 0, frame * side, side, side },
                    juce::Colour(static_cast<juce::uint8>(frame), static_cast<juce::uint8>(255 - frame), 0x40));
    return strip;
}

inline int frameAt(const juce::Image& render, int x, int y)
{
    return render.getPixelAt(x, y).getRed();
}
