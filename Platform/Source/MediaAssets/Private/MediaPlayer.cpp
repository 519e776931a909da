#include "MediaPlayer.h"

#include "MediaSource.h"

bool UMediaPlayer::OpenSource(UMediaSource* Source)
{
	Close();
	if (!Source || !Source->Validate())
	{
		return false;
	}
	Url = Source->GetUrl();
	bOpen = true;
	bPlaying = PlayOnOpen;
	return true;
}

void UMediaPlayer::Close()
{
	Url.Reset();
	bOpen = false;
	bPlaying = false;
}

bool UMediaPlayer::Play()
{
	if (!bOpen)
	{
		return false;
	}
	bPlaying = true;
	return true;
}

bool UMediaPlayer::Pause()
{
	if (!bOpen)
	{
		return false;
	}
	bPlaying = false;
	return true;
}

bool UMediaPlayer::SetLooping(bool bLooping)
{
	bLoop = bLooping;
	return true;
}
