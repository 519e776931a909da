/*
 * Takes the text after an object path's first dot, else empty.
 */
#include "Online/TalmerMaps.h"

FString TalmerMaps::GetAssetName(const FSoftObjectPath& Path)
{
	const FString Text = Path.ToString();
	int32 Dot = INDEX_NONE;
	if (!Text.FindChar(TEXT('.'), Dot))
	{
		return FString();
	}
	return Text.Mid(Dot + 1);
}
