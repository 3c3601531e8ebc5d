// The standalone program's application: the framework's own shell, with the
// same settings file, window, and shutdown and quit steps as the framework's
// default application, and the settings file checked before the shell opens it.
// Built into the standalone program alone, which sets
// JUCE_USE_CUSTOM_PLUGIN_STANDALONE_APP so the framework leaves this to us.

#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include "SettingsGuard.h"
#include "WarningBox.h"

class StandaloneApp : public juce::JUCEApplication
{
public:
    StandaloneApp()
    {
        juce::PropertiesFile::Options options;
        options.applicationName = getApplicationName();
        options.filenameSuffix = ".settings";
        options.osxLibrarySubFolder = "Application Support";
        options.folderName = "~/.config";

        guard = std::make_unique<SettingsGuard>(options.getDefaultFile());
        if (guard->shellMayOpenFile())
        {
            appProperties.setStorageParameters(options);
        }
        else
        {
            // The file stays where it is, unread: this session's settings
            // live in memory and are never saved over it.
            options.doNotSave = true;
            sessionSettings = std::make_unique<juce::PropertiesFile>(juce::File(), options);
        }
    }

    const juce::String getApplicationName() override { return juce::CharPointer_UTF8(JucePlugin_Name); }
    const juce::String getApplicationVersion() override { return JucePlugin_VersionString; }
    bool moreThanOneInstanceAllowed() override { return true; }
    void anotherInstanceStarted(const juce::String&) override {}

    void initialise(const juce::String&) override
    {
        juce::PropertySet* settings =
            sessionSettings != nullptr ? sessionSettings.get() : appProperties.getUserSettings();
        const auto background =
            juce::LookAndFeel::getDefaultLookAndFeel().findColour(juce::ResizableWindow::backgroundColourId);
        mainWindow = std::make_unique<juce::StandaloneFilterWindow>(getApplicationName(), background, settings, false);
        mainWindow->setVisible(true);
        tellAboutSettingsFile();
    }

    void shutdown() override
    {
        mainWindow = nullptr;
        appProperties.saveIfNeeded();
    }

    void systemRequestedQuit() override
    {
        if (mainWindow != nullptr)
            mainWindow->pluginHolder->savePluginState();

        // An open dialog is closed first; the quit comes again once it has gone.
        if (juce::ModalComponentManager::getInstance()->cancelAllModalComponents())
        {
            juce::Timer::callAfterDelay(100, [] {
                if (auto* app = juce::JUCEApplicationBase::getInstance())
                    app->systemRequestedQuit();
            });
        }
        else
        {
            quit();
        }
    }

private:
    // Once, over the window, without holding up the start.
    void tellAboutSettingsFile()
    {
        const auto message = guard->message();
        if (message.isEmpty())
            return;
        showWarningBox(*mainWindow, "Settings not read", message);
    }

    std::unique_ptr<SettingsGuard> guard;
    juce::ApplicationProperties appProperties;
    std::unique_ptr<juce::PropertiesFile> sessionSettings;
    std::unique_ptr<juce::StandaloneFilterWindow> mainWindow;
};

JUCE_CREATE_APPLICATION_DEFINE(StandaloneApp)
