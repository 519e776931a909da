// What a project lists for its front end and the news feed fills in: the credits and the news
// items. The project settings hold them, so they sit with the shared types below every feature.
#pragma once

#include "CoreMinimal.h"
#include "Engine/Texture2D.h"
#include "UObject/ObjectMacros.h"
#include "UObject/SoftObjectPtr.h"

#include "TalmerFrontendContent.generated.h"

// One section of the credits: a heading and the names under it.
USTRUCT(BlueprintType)
struct FTalmerCreditSection
{
	GENERATED_BODY()

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FText Title;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	TArray<FText> Names;
};

// One news item: defined by the project, or read from the news feed.
USTRUCT(BlueprintType)
struct FTalmerNewsItem
{
	GENERATED_BODY()

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FText Title;

	// Short category label shown above the title.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FText Tag;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FText Body;

	// Picture of an item the project defines; loaded when shown.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	TSoftObjectPtr<UTexture2D> Image;

	// Made from the picture at ImageUrl once it has been downloaded.
	UPROPERTY(Transient, BlueprintReadOnly)
	TObjectPtr<UTexture2D> DownloadedImage = nullptr;

	UPROPERTY(Transient, BlueprintReadOnly)
	FString ImageUrl;

	// Opened by the news screen's link button.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FString LinkUrl;

	// The downloaded picture, else the project's picture when it is a texture; null draws a
	// placeholder.
	UTexture2D* ResolveImage() const;

	// Whether the link button may open LinkUrl: only web addresses the platform would launch, so
	// a project or feed item can never start another program through its link.
	bool HasOpenableLink() const;
};
