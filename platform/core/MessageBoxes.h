// The buttons and icons of a message box, and the answers it gives: shared
// by the functions the program calls and the backends that show the box.
#pragma once

#include "core/Types.h"

constexpr Cardinal MB_OK = 0x00000000;
constexpr Cardinal MB_OKCANCEL = 0x00000001;
constexpr Cardinal MB_YESNO = 0x00000004;
constexpr Cardinal MB_ICONERROR = 0x00000010;
constexpr Cardinal MB_ICONWARNING = 0x00000030;
constexpr Cardinal MB_ICONINFORMATION = 0x00000040;
constexpr Integer IDOK = 1;
constexpr Integer IDCANCEL = 2;
constexpr Integer IDYES = 6;
constexpr Integer IDNO = 7;
