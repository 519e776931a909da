// The lobby's chat: the server keeps the lines in a ring of fixed size (a new line takes the
// oldest one's slot, so only that slot is sent again), every machine orders the ring into the chat
// and announces each line once.
#include "Lobby/TalmerLobby.h"

void ATalmerLobby::AddChatMessage(ETalmerChatKind Kind, const FString& Sender, const FString& Text, int32 Team)
{
	if (!HasAuthority())
	{
		return;
	}
	FTalmerChatMessage Message;
	Message.Kind = Kind;
	Message.Sender = Sender;
	Message.Text = Text;
	Message.Team = Team;
	Message.Id = NextChatId++;
	// Shifting a full list would change every element and resend all of them; a new line takes
	// the oldest line's slot instead.
	if (ChatRing.Num() < TalmerLobby::ChatCapacity)
	{
		ChatRing.Add(MoveTemp(Message));
	}
	else
	{
		ChatRing[ChatWriteIndex] = MoveTemp(Message);
		ChatWriteIndex = (ChatWriteIndex + 1) % TalmerLobby::ChatCapacity;
	}
	RebuildChat();
	ForceNetUpdate();
	AnnounceNewChat();
}

void ATalmerLobby::RebuildChat()
{
	Chat = ChatRing;
	Chat.StableSort([](const FTalmerChatMessage& A, const FTalmerChatMessage& B)
					{ return A.Id < B.Id; });
	// A ring from a peer is not trusted to hold no more than the chat keeps.
	if (Chat.Num() > TalmerLobby::ChatCapacity)
	{
		Chat.RemoveAt(0, Chat.Num() - TalmerLobby::ChatCapacity);
	}
}

void ATalmerLobby::AnnounceNewChat()
{
	// Copies: a listener may add a message of its own.
	const TArray<FTalmerChatMessage> Messages = Chat;
	for (const FTalmerChatMessage& Message : Messages)
	{
		if (Message.Id > LastChatId)
		{
			LastChatId = Message.Id;
			OnChatMessageNative.Broadcast(Message);
		}
	}
}

void ATalmerLobby::OnRep_Chat()
{
	RebuildChat();
	AnnounceNewChat();
}
