// The application object: brings up the profile and runs the main dialog once.
#pragma once

#include "platform/WinApp.h"

class CFitscoutApp : public CWinApp {
public:
    CFitscoutApp() = default;

    // Starts reading the skin cache ahead.
    void StartEarlyWork() override;
    // Reads the skin: a skin with a browser shows web pages.
    bool ShowsWebPages() override;
    // Runs the main dialog modally and answers false, so the program ends after it.
    bool InitInstance() override;

private:
    QString m_skinText;  // read before the window system starts
};
