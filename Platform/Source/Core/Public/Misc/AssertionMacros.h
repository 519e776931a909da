#pragma once

#include "CoreTypes.h"

// Failed checks are reported and counted, never fatal: a front end must not take the game down
// over a broken invariant. Tests read the count to catch them.
namespace TalmerAssert
{
	void ReportFailure(const char* Expr, const char* File, int Line);
	int32 GetFailureCount();
	void ResetFailureCount();
}

#define check(expr) ((expr) ? (void)0 : TalmerAssert::ReportFailure(#expr, __FILE__, __LINE__))
#define checkf(expr, ...) check(expr)
#define checkSlow(expr) check(expr)
#define verify(expr) check(expr)
#define verifyf(expr, ...) check(expr)
#define ensure(expr) (!!(expr) || (TalmerAssert::ReportFailure(#expr, __FILE__, __LINE__), false))
#define ensureMsgf(expr, ...) ensure(expr)
#define ensureAlways(expr) ensure(expr)
#define ensureAlwaysMsgf(expr, ...) ensure(expr)
#define checkNoEntry() TalmerAssert::ReportFailure("checkNoEntry", __FILE__, __LINE__)
#define unimplemented() TalmerAssert::ReportFailure("unimplemented", __FILE__, __LINE__)
