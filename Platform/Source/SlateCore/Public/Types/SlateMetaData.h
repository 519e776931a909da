/*
 * Gives metadata a runtime type test built on addresses: GetTypeId returns the address of a static
 * local to the class, and IsOfType hands the wanted class's address to the virtual IsOfTypeImpl of
 * the object's real class.
 */
#pragma once

#include "CoreTypes.h"

// Extra data a widget carries for whoever knows its type (navigation rules, the object a widget
// stands for). Each kind declares its identity with SLATE_METADATA_TYPE.
class ISlateMetaData
{
public:
	virtual ~ISlateMetaData() = default;

	template <typename MetaDataType>
	bool IsOfType() const
	{
		return IsOfTypeImpl(MetaDataType::GetTypeId());
	}

	static const void* GetTypeId()
	{
		// Only the address matters, not the value.
		static const char Id = 0;
		return &Id;
	}

protected:
	virtual bool IsOfTypeImpl(const void* Type) const { return Type == GetTypeId(); }
};

// Compares with the class's own id, then climbs through BASE, so a FNavigationMetaData also
// answers to ISlateMetaData. A class that omits the macro inherits its base's id, and asking for
// it would match plain base objects.
#define SLATE_METADATA_TYPE(TYPE, BASE)                         \
public:                                                         \
	static const void* GetTypeId()                              \
	{                                                           \
		static const char Id = 0;                               \
		return &Id;                                             \
	}                                                           \
                                                                \
protected:                                                      \
	bool IsOfTypeImpl(const void* Type) const override          \
	{                                                           \
		return Type == GetTypeId() || BASE::IsOfTypeImpl(Type); \
	}                                                           \
                                                                \
public:
