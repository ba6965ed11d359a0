#pragma once
// What the windows below the editor need of it: the wizard writes each new bundle into the
// Personal Widget Library and hands it to the editor, which makes it the working copy. The
// editor's main window implements this; the application object gives its implicit instance
// (AppCore::widgetEditor), so no window below the editor includes it.
#include <QString>

class WidgetEditor {
public:
    // The Personal Widget Library (the editor's ThirdPartyWidgets); empty when not set.
    virtual QString personalWidgetLibrary() const = 0;
    // Makes a copy of the bundle in the Personal Sandbox the working copy; shows its own
    // message on failure.
    virtual void LoadWidget(const QString& widget) = 0;

protected:
    ~WidgetEditor() = default;
};

// The editor's implicit instance: the open main window, or one made now; nullptr without an
// application object that knows the editor.
WidgetEditor* widgetEditor();
