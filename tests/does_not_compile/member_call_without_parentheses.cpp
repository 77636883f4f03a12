// Must not compile: a call binds more tightly than `->*`, so without its
// parentheses the member pointer's call reads as a call of the pointer alone.
// With COMMANDS_CONTROL, the parentheses are there, as in `mgrCall::execute`.
#include "commands/command.h"

void callReport(mgr* pMgr, mgrCall::memberFunction pMemFunc)
{
#if defined(COMMANDS_CONTROL)
    (pMgr->*pMemFunc)();
#else
    pMgr->*pMemFunc();
#endif
}
