// The demo's player character: the example character with the game's save data on board.
#include "TalmerDemoCharacter.h"

#include "MySaveDataComponent.h"

ATalmerDemoCharacter::ATalmerDemoCharacter()
{
	SaveData = CreateDefaultSubobject<UMySaveDataComponent>(TEXT("SaveData"));
}
