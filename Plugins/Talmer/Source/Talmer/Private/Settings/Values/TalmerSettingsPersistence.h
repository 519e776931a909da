#pragma once

#include "CoreMinimal.h"

class UObject;
class UTalmerUserSettingsSave;

// Where the settings live between runs: the record in a save slot and, when the project writes it,
// the same values in a plain-text file in the saved-data folder that a player may edit while the
// game is closed. The slot keeps the digest of the file its save wrote, so the start can tell a file
// the player edited (or a save cut short between the two) from the one the slot already holds.
class FTalmerSettingsPersistence
{
public:
	// The project's slot name, or the default when it names no safe file.
	FString GetSlotName() const;

	// The saved-data folder joined with the project's file name, or the default name when it is not
	// a plain file name.
	FString GetSettingsFilePath() const;

	// The slot's record (or a new empty one made inside Outer) with the settings file laid over it
	// when ShouldOverlaySettingsFile says so.
	UTalmerUserSettingsSave* Load(UObject* Outer) const;

	// Whether a start that just loaded Record should lay the settings file over it: only when the
	// file is written at all, exists and differs from the file Record's save left. A record that
	// names no file falls back to the times: the file counts unless it is older than the slot.
	bool ShouldOverlaySettingsFile(const UTalmerUserSettingsSave* Record) const;

	// The settings file first, then the slot with the file's digest, then the engine's own user
	// settings. True when the slot and, when the project writes it, the file were both stored.
	bool Save(UTalmerUserSettingsSave* Record) const;

	// The settings file and the slot from one record; the engine's user settings are left alone.
	// True when everything written was stored.
	bool SaveRecord(UTalmerUserSettingsSave* Record) const;

	// True when the file was written (atomically: a failed write leaves the previous file whole).
	bool WriteSettingsFile(const UTalmerUserSettingsSave& Record) const;

	// Lays the file over Record: values, texts and key overrides are each replaced when the file has
	// their section, and kept otherwise. True when the file was read.
	bool ReadSettingsFile(UTalmerUserSettingsSave& Record) const;
};
