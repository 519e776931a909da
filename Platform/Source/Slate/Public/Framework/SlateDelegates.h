/*
 * Declares the single-handler delegate types through which widgets report events; only FOnClicked
 * hands a value, an FReply, back to its caller.
 */
#pragma once

#include "Delegates/Delegate.h"
#include "Input/Reply.h"
#include "Internationalization/Text.h"
#include "Types/SlateEnums.h"

DECLARE_DELEGATE_RetVal(FReply, FOnClicked);
DECLARE_DELEGATE_OneParam(FOnTextChanged, const FText&);
DECLARE_DELEGATE_TwoParams(FOnTextCommitted, const FText&, ETextCommit::Type);
DECLARE_DELEGATE_OneParam(FOnUserScrolled, float);
DECLARE_DELEGATE_OneParam(FOnFloatValueChanged, float);
