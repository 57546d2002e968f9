// The library's two entry points: the one Windows calls on load and unload,
// and the one function the host calls.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include "Win32WindowSystem.h"
#include "twdisc/include/twdisc/PlayerButtons.h"

static_assert(twdisc::kProcessAttach == DLL_PROCESS_ATTACH);

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    twdisc::Win32WindowSystem ws;
    return twdisc::LibraryEntry(ws, reason) != 0 ? TRUE : FALSE;
}

// Exported by name only (see TWDISC.def); the callee pops its argument.
extern "C" int WINAPI CDDVDButton(DWORD code) {
    twdisc::Win32WindowSystem ws;
    return twdisc::CDDVDButton(ws, code);
}
