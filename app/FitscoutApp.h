// The application object: brings up the profile and runs the main dialog once.
#pragma once

#include "platform/WinApp.h"

class CFitscoutApp : public CWinApp {
public:
    CFitscoutApp() = default;

    // Runs the main dialog modally and answers false, so the program ends after it.
    bool InitInstance() override;
};
