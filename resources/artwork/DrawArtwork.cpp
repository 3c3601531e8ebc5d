// Draws the editor's images and writes them as PNG files.
//
//   DrawArtwork <output folder> [--fonts <folder>] [--preview <folder>]
//
// The output depends only on this program and the DejaVu font files, so every
// run writes the same bytes.

#include "Artwork.h"
#include "ButtonArt.h"
#include "KnobArt.h"
#include "SkinArt.h"

#include <juce_events/juce_events.h>

#include <iostream>

// Draws each image once with the loaded fonts: two skins, one knob strip for each of the sides
// 120, 142 and 166, and every button in both states.
Artwork Artwork::draw (const ArtworkFonts& fonts)
{
    Artwork a;
    a.skin = SkinArt::makeSkin (fonts, false);
    a.skinBypassed = SkinArt::makeSkin (fonts, true);
    a.stripS = KnobArt::makeFilmStrip (120);
    a.stripM = KnobArt::makeFilmStrip (142);
    a.stripL = KnobArt::makeFilmStrip (166);
    a.bypassOff = ButtonArt::bypass (fonts, false);
    a.bypassOn = ButtonArt::bypass (fonts, true);
    a.monoOff = ButtonArt::monoIn (fonts, false);
    a.monoOn = ButtonArt::monoIn (fonts, true);
    a.lockOpen = ButtonArt::padlock (false);
    a.lockClosed = ButtonArt::padlock (true);
    a.algoNext = ButtonArt::algoArrow (true, false);
    a.algoNextDown = ButtonArt::algoArrow (true, true);
    a.algoPrev = ButtonArt::algoArrow (false, false);
    a.algoPrevDown = ButtonArt::algoArrow (false, true);
    a.presetNext = ButtonArt::presetArrow (true, false);
    a.presetNextDown = ButtonArt::presetArrow (true, true);
    a.presetPrev = ButtonArt::presetArrow (false, false);
    a.presetPrevDown = ButtonArt::presetArrow (false, true);
    a.save = ButtonArt::save (fonts, false);
    a.saveDown = ButtonArt::save (fonts, true);
    a.dice = ButtonArt::dice (false);
    a.diceDown = ButtonArt::dice (true);
    return a;
}

// The file each image is written to. The editor finds them by these names
// through editor/Images.h, whose names are the members here.
std::vector<std::pair<juce::String, const juce::Image*>> Artwork::files() const
{
    // Each entry points into this Artwork, so the list is usable only while the object lives. The
    // numbers are not consecutive: 4, 23 and 24 have no entry.
    return { { "temp_binary_data_0", &algoNext },
             { "temp_binary_data_1", &algoNextDown },
             { "temp_binary_data_2", &algoPrev },
             { "temp_binary_data_3", &algoPrevDown },
             { "temp_binary_data_5", &skin },
             { "temp_binary_data_6", &skinBypassed },
             { "temp_binary_data_7", &bypassOff },
             { "temp_binary_data_8", &bypassOn },
             { "temp_binary_data_9", &stripL },
             { "temp_binary_data_10", &stripM },
             { "temp_binary_data_11", &stripS },
             { "temp_binary_data_12", &lockClosed },
             { "temp_binary_data_13", &monoOff },
             { "temp_binary_data_14", &monoOn },
             { "temp_binary_data_15", &presetNext },
             { "temp_binary_data_16", &presetNextDown },
             { "temp_binary_data_17", &presetPrev },
             { "temp_binary_data_18", &presetPrevDown },
             { "temp_binary_data_19", &dice },
             { "temp_binary_data_20", &diceDown },
             { "temp_binary_data_21", &save },
             { "temp_binary_data_22", &saveDown },
             { "temp_binary_data_25", &lockOpen } };
}

namespace
{
    bool writePng (const juce::Image& image, const juce::File& file)
    {
        // The image is encoded to memory first, so the bytes can be compared with the file before
        // the file is touched.
        juce::MemoryOutputStream bytes;

        // If encoding fails, no file is written and the caller reports the failure.
        if (! juce::PNGImageFormat().writeImageToStream (image, bytes))
            return false;

        // Leave a file that already holds these bytes untouched, so a rerun
        // does not change its time stamp.
        if (file.existsAsFile() && file.getSize() == (juce::int64) bytes.getDataSize())
        {
            // The file is read only when its size already matches, so a file of a different size
            // is rewritten without being loaded.
            juce::MemoryBlock old;
            if (file.loadFileAsData (old) && old == bytes.getMemoryBlock())
                return true;
        }

        // Returns whether the replacement succeeded, which main turns into an error message.
        return file.replaceWithData (bytes.getData(), bytes.getDataSize());
    }

    int fail (const juce::String& message)
    {
        // Returns 1 so that main can pass it back as the process exit status.
        std::cerr << "DrawArtwork: " << message << std::endl;
        return 1;
    }
}

int main (int argc, char* argv[])
{
    // Starts the framework's GUI support before any font or image is made, and shuts it down when
    // main returns.
    juce::ScopedJuceInitialiser_GUI juce;

    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    // Removes the flag and its value, so that in the end only the output folder should remain in
    // args: "out --preview p" leaves ["out"]. If the flag is the last word, it stays in args with
    // the fallback returned, and the size check below then prints usage.
    auto takeOption = [&args] (const juce::String& name, const juce::String& fallback)
    {
        const int at = args.indexOf (name);
        if (at < 0 || at + 1 >= args.size())
            return fallback;
        const auto value = args[at + 1];
        args.removeRange (at, 2);
        return value;
    };

    // Only the first occurrence of a flag is taken, so a repeated flag leaves extra words and
    // fails the usage check.
    const auto fontDir = takeOption ("--fonts", "/usr/share/fonts/truetype/dejavu");
    const auto previewDir = takeOption ("--preview", {});

    if (args.size() != 1)
        return fail ("usage: DrawArtwork <output folder> [--fonts <folder>] [--preview <folder>]");

    ArtworkFonts fonts;
    // A relative folder is resolved from the working directory, and an absolute one is used as it
    // is.
    if (! fonts.load (juce::File::getCurrentWorkingDirectory().getChildFile (fontDir)))
        return fail ("cannot load the DejaVu fonts from " + fontDir + " (Debian package fonts-dejavu-core)");

    const auto outDir = juce::File::getCurrentWorkingDirectory().getChildFile (args[0]);
    // createDirectory also succeeds when the folder already exists, so reruns into the same folder
    // work.
    if (! outDir.createDirectory())
        return fail ("cannot create " + outDir.getFullPathName());

    // Drawing comes after the fonts are loaded because the captions and skins are drawn with them.
    const auto art = Artwork::draw (fonts);

    // The resource tool keeps temp_binary_data_N for its own arrays, so the
    // files carry ".png": the resource is then found by its original file name.
    for (const auto& [name, image] : art.files())
        if (! writePng (*image, outDir.getChildFile (name + ".png")))
            return fail ("cannot write " + outDir.getChildFile (name + ".png").getFullPathName());

    if (previewDir.isNotEmpty())
    {
        const auto dir = juce::File::getCurrentWorkingDirectory().getChildFile (previewDir);
        // Failures in the preview step are ignored: creating the folder and writing the previews
        // never change the exit status.
        dir.createDirectory();

        // Four windows, 600 and 400 wide, each normal and bypassed, named for example
        // window-400-bypassed.png.
        for (int width : { 600, 400 })
            for (bool bypassed : { false, true })
                writePng (Preview::compose (art, fonts, width, bypassed),
                          dir.getChildFile ("window-" + juce::String (width) + (bypassed ? "-bypassed" : "") + ".png"));

        // The contact sheet of all the button images and sample knob frames.
        writePng (Preview::sheet (art), dir.getChildFile ("images.png"));
    }

    return 0;
}
