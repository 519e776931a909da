/*
 * Tracks the current application and supplies font measuring even when there is none.
 */
#include "Application/SlateApplicationBase.h"

FSlateApplicationBase* FSlateApplicationBase::CurrentBaseApplication = nullptr;

FSlateApplicationBase::FSlateApplicationBase() = default;

FSlateApplicationBase::~FSlateApplicationBase()
{
	// Another instance may be current by now and must stay so.
	if (CurrentBaseApplication == this)
	{
		CurrentBaseApplication = nullptr;
	}
}

TSharedRef<FSlateFontMeasure> FSlateApplicationBase::GetFontMeasureService()
{
	if (CurrentBaseApplication && CurrentBaseApplication->Renderer)
	{
		return CurrentBaseApplication->Renderer->GetFontMeasureService();
	}
	// Created on first use, then shared by later calls.
	static TSharedRef<FSlateFontMeasure> Standalone = FSlateFontMeasure::Create();
	return Standalone;
}
