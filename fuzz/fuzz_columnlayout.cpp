#include "FuzzTarget.h"

#include <QApplication>

extern "C" int LLVMFuzzerInitialize(int*, char*** argv)
{
    // The grid is a widget: one application for the whole run, on the
    // offscreen platform so that no display is needed. It gets only the
    // program's name: the rest are libFuzzer's options, read after this.
    static int argc = 1;
    static char* args[] = {(*argv)[0], nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(argc, args);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return RunFuzzEntry(&FuzzColumnLayout, data, size);
}
