/*
 * Forwards requests through one global pointer, dropping them while it is null.
 */
#include "foundation/models/AppShell.h"

namespace rwa {

namespace {
AppShell* g_shell = nullptr;
} // namespace

AppShell* AppShell::current()
{
    return g_shell;
}
void AppShell::install(AppShell* shell)
{
    // The previous shell is replaced, not deleted: this pointer owns nothing.
    g_shell = shell;
}

void shellShowWindowHome()
{
    if (AppShell* s = AppShell::current()) s->showWindowHome();
}

void shellSelectTab(int index)
{
    if (AppShell* s = AppShell::current()) s->selectTab(index);
}

} // namespace rwa
