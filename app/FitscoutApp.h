// The application object: brings up the profile and runs the main dialog once.
#pragma once

#include "platform/WinApp.h"

class CFitscoutApp : public CWinApp {
public:
    CFitscoutApp() = default;

    // Reads the skin, and starts reading the skin cache ahead or, on a first start,
    // decoding the skin's pictures.
    void StartEarlyWork() override;
    // A skin with a browser shows web pages.
    bool ShowsWebPages() override;
    // Runs the main dialog modally and answers false, so the program ends after it.
    bool InitInstance() override;

private:
    QString m_skinText;  // read before the window system starts
};
