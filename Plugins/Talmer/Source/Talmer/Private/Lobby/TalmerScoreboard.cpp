#include "Lobby/TalmerScoreboard.h"

UTalmerScoreboard::UTalmerScoreboard()
{
}
