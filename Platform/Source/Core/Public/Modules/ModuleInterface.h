#pragma once

#include "CoreTypes.h"

// A module's entry points: started once when first loaded, shut down in reverse load order.
class IModuleInterface
{
public:
	virtual ~IModuleInterface() = default;

	virtual void StartupModule() {}
	virtual void ShutdownModule() {}
	virtual bool IsGameModule() const { return false; }
	virtual bool SupportsDynamicReloading() { return true; }
};

class FDefaultModuleImpl : public IModuleInterface
{
};

class FDefaultGameModuleImpl : public FDefaultModuleImpl
{
public:
	// IModuleInterface
	bool IsGameModule() const override { return true; }
};
