#include "app/FitscoutApp.h"

// The one application object of the process.
CFitscoutApp theApp;

int main(int argc, char** argv) {
    return AfxWinMain(argc, argv);
}
