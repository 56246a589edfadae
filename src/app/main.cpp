#include "forms/application.h"
#include "forms/tform1.h"
#include "platform/platform.h"

int main(int argc, char* argv[])
{
    Application app(argc, argv);
    // Shown until the window and its working copy are gone, so an installer waits
    // for all of it.
    const platform::RunningSign running;
    // Ready before the window makes its working copy, so no request to end is lost.
    platform::TerminationRequests termination;
    TForm1* form = nullptr;
    QObject::connect(&termination, &platform::TerminationRequests::requested, &app, [&form] {
        // The way of 退出, which takes the working copy with it. exit() rather than
        // quit(): it also ends a message box still waiting for its OK while the
        // window is being made, before the main loop has started.
        if (form)
            form->close();
        QCoreApplication::exit(0);
    });

    TForm1 Form1;
    form = &Form1;
    int status = 0;
    if (!termination.received()) {
        Form1.show();
        status = app.exec();
    }
    return termination.received() ? termination.exitStatus() : status;
}
