#pragma once

#include "services/ActivePeriod.h"
#include "services/Environment.h"
#include "services/Users.h"
#include "stdforms/AppEvents.h"
#include "stdforms/ScreenRegistry.h"

namespace personel {

class GuiUserIo;

// What the program's screens share: the environment, the login, the active period and the screens
// that can be opened.
class AppContext
{
public:
    AppContext(Environment& env, GuiUserIo& io)
        : env(env), io(io), users(*env.services), period(*env.services)
    {}

    Services& services() { return *env.services; }

    Environment& env;
    GuiUserIo& io;
    Users users;
    ActivePeriod period;
    ScreenRegistry screens;
    AppEvents events;
    // The window that opens screens (the main window); none in a test that opens screens directly.
    ScreenOpener* opener = nullptr;
};

} // namespace personel
