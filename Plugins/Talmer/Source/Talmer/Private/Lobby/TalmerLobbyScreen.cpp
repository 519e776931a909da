#include "Lobby/TalmerLobbyScreen.h"

UTalmerLobbyScreen::UTalmerLobbyScreen()
{
}
