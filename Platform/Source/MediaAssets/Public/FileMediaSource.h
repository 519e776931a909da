#pragma once

#include "CoreMinimal.h"
#include "MediaSource.h"

#include "FileMediaSource.generated.h"

// A media file on disk.
UCLASS(BlueprintType)
class MEDIAASSETS_API UFileMediaSource : public UMediaSource
{
	GENERATED_BODY()

public:
	// A relative path is taken from the process's base directory.
	UFUNCTION(BlueprintCallable)
	void SetFilePath(const FString& Path);

	// The absolute path of the file; empty when none is set.
	FString GetFullPath() const;

	// UMediaSource
	// "file://" and the absolute path.
	FString GetUrl() const override;
	// The file exists.
	bool Validate() const override;

	UPROPERTY(EditAnywhere, BlueprintReadOnly)
	FString FilePath;
};
