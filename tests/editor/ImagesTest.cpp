// The images' names against the artwork generator, which is where each
// compiled-in file is drawn and named.
#include <map>
#include <regex>

#include <gtest/gtest.h>

#include "Images.h"

namespace
{
// Different bounds return false before any pixel is read. Otherwise every pixel is compared by
// exact colour, stopping at the first mismatch.
bool samePixels(const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt(x, y) != b.getPixelAt(x, y))
                return false;
    return true;
}

// The generator's list of the files it writes: image name to file name.
std::map<std::string, std::string> generatorFiles()
{
    const auto source = juce::File(QUILLMERE_SOURCE_DIR "/resources/artwork/DrawArtwork.cpp").loadFileAsString();
    const std::string text = source.toStdString();
    // Matches generator entries of the form { "temp_binary_data_N", &name }. Group 1 is the file
    // name and group 2 the image name, so the map is keyed by image name.
    const std::regex entry(R"re(\{\s*"(temp_binary_data_\d+)",\s*&(\w+)\s*\})re");
    std::map<std::string, std::string> files;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), entry); it != std::sregex_iterator(); ++it)
        files[(*it)[2].str()] = (*it)[1].str();
    return files;
}
} // namespace

TEST(Images, EachNameIsTheImageTheGeneratorDrewUnderIt)
{
    const struct { const char* name; juce::Image (*image)(); } cases[] = {
        { "skin", images::skin },           { "skinBypassed", images::skinBypassed },
        { "stripS", images::stripS },       { "stripM", images::stripM },
        { "stripL", images::stripL },       { "bypassOff", images::bypassOff },
        { "bypassOn", images::bypassOn },   { "monoOff", images::monoOff },
        { "monoOn", images::monoOn },       { "lockOpen", images::lockOpen },
        { "lockClosed", images::lockClosed }, { "algoNext", images::algoNext },
        { "algoNextDown", images::algoNextDown }, { "algoPrev", images::algoPrev },
        { "algoPrevDown", images::algoPrevDown }, { "presetNext", images::presetNext },
        { "presetNextDown", images::presetNextDown }, { "presetPrev", images::presetPrev },
        { "presetPrevDown", images::presetPrevDown }, { "save", images::save },
        { "saveDown", images::saveDown },   { "dice", images::dice },
        { "diceDown", images::diceDown },
    };
    const auto files = generatorFiles();
    // The 23 case names are distinct. Equal counts plus a successful find for every case therefore
    // mean the generator's names and these names are the same set, with none left over on either
    // side.
    ASSERT_EQ(files.size(), std::size(cases)) << "every image the generator writes has a name here";

    for (const auto& c : cases)
    {
        const auto found = files.find(c.name);
        ASSERT_NE(found, files.end()) << c.name;
        // The PNG path is built from the generator's file name for this image, so a case wired to
        // the wrong accessor shows up as a pixel mismatch.
        const juce::File png(QUILLMERE_SOURCE_DIR "/resources/images/" + found->second + ".png");
        const auto drawn = juce::ImageFileFormat::loadFrom(png);
        ASSERT_TRUE(drawn.isValid()) << png.getFullPathName();
        // The compiled-in image returned by the accessor must match the decoded file pixel for
        // pixel, including its size.
        EXPECT_TRUE(samePixels(c.image(), drawn)) << c.name << " is not " << found->second;
    }
}
