// Runs the plug-in and editor tests inside a JUCE message-loop environment, with HOME
// pointed at a fresh temporary folder so no test touches the user's presets.
#include <cstdlib>

#include <unistd.h>

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

int main(int argc, char** argv)
{
    // Unique per process: CTest runs many of these programs at once.
    const auto home = juce::File::getSpecialLocation(juce::File::tempDirectory)
                          .getChildFile("quillmere-home-" + juce::String(getpid()) + "-"
                                        + juce::String::toHexString(juce::Random::getSystemRandom().nextInt64()));
    home.createDirectory();
    setenv("HOME", home.getFullPathName().toRawUTF8(), 1);

    testing::InitGoogleTest(&argc, argv);
    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
    }
    home.deleteRecursively();
    return result;
}
