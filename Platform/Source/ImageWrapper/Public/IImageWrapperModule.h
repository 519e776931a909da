#pragma once

#include "CoreTypes.h"
#include "IImageWrapper.h"
#include "Modules/ModuleInterface.h"
#include "Templates/SharedPointer.h"

// The "ImageWrapper" module: FModuleManager::LoadModuleChecked<IImageWrapperModule>("ImageWrapper").
class IImageWrapperModule : public IModuleInterface
{
public:
	// Null for a format this build cannot handle (PNG and JPEG are handled).
	virtual TSharedPtr<IImageWrapper> CreateImageWrapper(EImageFormat InFormat) = 0;
	// Recognises the format from the first bytes; Invalid when unknown.
	virtual EImageFormat DetectImageFormat(const void* InCompressedData, int64 InCompressedSize) = 0;
};
