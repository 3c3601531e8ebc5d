#pragma once
// The preset folders under the user's application-data folder, and the
// unpacking of the compiled-in factory presets into them.

#include <juce_core/juce_core.h>

struct Disk
{
    // Creates the missing folders; unpacks the whole archive when the factory
    // folder is missing, the default preset alone when only that file is.
    void initDiskAndDirs();

    juce::String rootDir;
    juce::String userDir;
    juce::String factoryDir;
};
