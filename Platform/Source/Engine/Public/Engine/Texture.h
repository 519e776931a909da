#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"

#include "Texture.generated.h"

UENUM()
enum TextureFilter
{
	TF_Nearest,
	TF_Bilinear,
	TF_Trilinear,
	TF_Default,
};

UENUM()
enum TextureGroup
{
	TEXTUREGROUP_World,
	TEXTUREGROUP_UI,
	TEXTUREGROUP_Pixels2D,
};

// Pixel layouts of texture data. Only the 8-bit layouts the UI uses exist here.
enum EPixelFormat : uint8
{
	PF_Unknown = 0,
	PF_B8G8R8A8 = 2,
	PF_R8G8B8A8 = 3,
};

// Bytes per pixel of a format; 0 for PF_Unknown.
ENGINE_API int32 GetPixelFormatBytes(EPixelFormat Format);

UCLASS(Abstract)
class ENGINE_API UTexture : public UObject
{
	GENERATED_BODY()

public:
	// Whether the stored colours are sRGB-encoded (true) or used as they are.
	UPROPERTY(EditAnywhere)
	bool SRGB = true;

	UPROPERTY(EditAnywhere)
	TEnumAsByte<TextureFilter> Filter = TF_Default;

	UPROPERTY(EditAnywhere)
	TEnumAsByte<TextureGroup> LODGroup = TEXTUREGROUP_World;

	// Hands the current pixels to the renderer's copy of the texture.
	virtual void UpdateResource() {}
};
