#include "Containers/Ticker.h"

namespace
{
	// Fixed steps that add up to the delay (ten steps of 0.1 s for 1 s) must fire on time although
	// their floating-point sum falls a hair short.
	constexpr double DelayTolerance = 1e-6;
}

FTSTicker& FTSTicker::GetCoreTicker()
{
	static FTSTicker CoreTicker;
	return CoreTicker;
}

FDelegateHandle FTSTicker::AddTicker(const FTickerDelegate& InDelegate, float InDelay)
{
	if (!InDelegate.IsBound())
	{
		return FDelegateHandle();
	}
	TSharedRef<FElement> Element = MakeShared<FElement>();
	Element->Handle = FDelegateHandle(FDelegateHandle::GenerateNewHandle);
	Element->Delegate = InDelegate;
	Element->Delay = InDelay > 0.0f ? (double)InDelay : 0.0;
	Elements.Add(Element);
	return Element->Handle;
}

FDelegateHandle FTSTicker::AddTicker(const TCHAR* InName, float InDelay, TFunction<bool(float)> Function)
{
	if (!Function)
	{
		return FDelegateHandle();
	}
	return AddTicker(FTickerDelegate::CreateLambda(std::move(Function)), InDelay);
}

void FTSTicker::RemoveTicker(FDelegateHandle Handle)
{
	if (!Handle.IsValid())
	{
		return;
	}
	for (const TSharedRef<FElement>& Element : Elements)
	{
		if (Element->Handle == Handle)
		{
			Element->bRemoved = true;
		}
	}
	if (!bInTick)
	{
		Elements.RemoveAll([](const TSharedRef<FElement>& Element)
						   { return Element->bRemoved; });
	}
}

void FTSTicker::Tick(float DeltaTime)
{
	// A ticker that ticks its own ticker would see half-updated state; the outer Tick owns the frame.
	if (bInTick)
	{
		return;
	}
	bInTick = true;
	const double Step = DeltaTime > 0.0f ? (double)DeltaTime : 0.0;
	// Elements are shared, so the snapshot stays valid while callbacks add or remove tickers.
	const TArraySnapshotStorage<TSharedRef<FElement>>::FScope Snapshot(TickSnapshot, Elements);
	for (const TSharedRef<FElement>& Element : Snapshot)
	{
		if (Element->bRemoved)
		{
			continue;
		}
		Element->SinceLastFire += Step;
		if (Element->SinceLastFire + DelayTolerance < Element->Delay)
		{
			continue;
		}
		const double Elapsed = Element->SinceLastFire;
		Element->SinceLastFire = 0.0;
		const bool bKeep = Element->Delegate.IsBound() && Element->Delegate.Execute((float)Elapsed);
		if (!bKeep)
		{
			Element->bRemoved = true;
		}
	}
	Elements.RemoveAll([](const TSharedRef<FElement>& Element)
					   { return Element->bRemoved; });
	bInTick = false;
}

int32 FTSTicker::GetNumTickers() const
{
	int32 Count = 0;
	for (const TSharedRef<FElement>& Element : Elements)
	{
		Count += Element->bRemoved ? 0 : 1;
	}
	return Count;
}

void FTSTicker::Reset()
{
	for (const TSharedRef<FElement>& Element : Elements)
	{
		Element->bRemoved = true;
	}
	if (!bInTick)
	{
		Elements.Empty();
	}
}
