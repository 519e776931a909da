/*
 * Keeps a media file's path as given and derives the full path, URL and existence check from it
 * afresh on each call.
 */
#include "FileMediaSource.h"

#include "Misc/Paths.h"

void UFileMediaSource::SetFilePath(const FString& Path)
{
	FilePath = Path;
}

FString UFileMediaSource::GetFullPath() const
{
	if (FilePath.IsEmpty())
	{
		return FString();
	}
	return FPaths::IsRelative(FilePath) ? FPaths::ConvertRelativePathToFull(FilePath) : FilePath;
}

FString UFileMediaSource::GetUrl() const
{
	const FString FullPath = GetFullPath();
	return FullPath.IsEmpty() ? FString() : FString(TEXT("file://")) + FullPath;
}

bool UFileMediaSource::Validate() const
{
	const FString FullPath = GetFullPath();
	return !FullPath.IsEmpty() && FPaths::FileExists(FullPath);
}
