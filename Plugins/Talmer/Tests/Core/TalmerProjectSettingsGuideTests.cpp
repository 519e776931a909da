// The guide's table of project settings is made from the code: each config field of the settings
// class, its type and constructor default by reflection, its effect from the comment above it in
// the header, grouped under the header's section comments. The test fails when the page in docs/
// no longer says what the code does; TALMER_UPDATE_REFERENCES=1 writes it anew.
#include "GameTestEngine.h"
#include "TalmerProjectSettings.h"
#include "UObject/PropertyText.h"
#include "UObject/UnrealType.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{
	const std::filesystem::path PluginDir = std::filesystem::path(TALMER_TEST_REFERENCE_DIR).parent_path().parent_path();
	const std::filesystem::path HeaderPath = PluginDir / "Source/Talmer/Public/TalmerProjectSettings.h";
	const std::filesystem::path PagePath = PluginDir.parent_path().parent_path() / "docs/project-settings.md";

	struct FDocumentedField
	{
		std::string Section;
		std::string Name;
		std::string Effect;
	};

	std::string Trim(const std::string& Text)
	{
		const size_t First = Text.find_first_not_of(" \t");
		const size_t Last = Text.find_last_not_of(" \t\r");
		return First == std::string::npos ? std::string() : Text.substr(First, Last - First + 1);
	}

	// A markdown cell: pipes would end it and backticks would open code.
	std::string Cell(std::string Text)
	{
		std::string Out;
		for (char C : Text)
		{
			Out += C == '|' ? std::string("\\|") : std::string(1, C);
		}
		return Out;
	}

	// The config fields in the header's order. A comment block right above a field is its effect;
	// one that stands alone between blank lines names the section the fields below belong to.
	std::vector<FDocumentedField> ReadHeader()
	{
		std::ifstream File(HeaderPath);
		std::vector<std::string> Lines;
		for (std::string Line; std::getline(File, Line);)
		{
			Lines.push_back(Trim(Line));
		}
		std::vector<FDocumentedField> Fields;
		std::string Section;
		std::string Comment;
		bool bInClass = false;
		for (size_t I = 0; I < Lines.size(); ++I)
		{
			const std::string& Line = Lines[I];
			bInClass = bInClass || Line.rfind("class TALMER_API UTalmerProjectSettings", 0) == 0;
			if (!bInClass)
			{
				continue;
			}
			if (Line.rfind("//", 0) == 0)
			{
				Comment += (Comment.empty() ? "" : " ") + Trim(Line.substr(2));
				continue;
			}
			if (Line.empty() && !Comment.empty())
			{
				Section = Comment.substr(0, Comment.find(':'));
			}
			else if (Line.rfind("UPROPERTY(", 0) == 0 && Line.find("Config") != std::string::npos && I + 1 < Lines.size())
			{
				std::string Declaration = Lines[I + 1];
				Declaration = Declaration.substr(0, Declaration.find(';'));
				Fields.push_back({Section, Declaration.substr(Declaration.find_last_of(" \t") + 1), Comment});
			}
			Comment.clear();
		}
		return Fields;
	}

	std::string MakePage()
	{
		const UTalmerProjectSettings* Settings = UTalmerProjectSettings::Get();
		std::ostringstream Page;
		Page << "# Project settings\n\n"
			 << "Every field of `UTalmerProjectSettings`, set in the game's ini files under\n"
			 << "`[/Script/Talmer.TalmerProjectSettings]` (for example `Config/DefaultGame.ini`). The default is\n"
			 << "what the class's constructor sets, written as the ini writes it. This page is made from the\n"
			 << "code by a test (`TalmerProjectSettingsGuide`), which fails when the two differ; after changing\n"
			 << "the settings class, rewrite it with `TALMER_UPDATE_REFERENCES=1 make test`.\n";
		std::string Section = "\x01";
		for (const FDocumentedField& Field : ReadHeader())
		{
			if (Field.Section != Section)
			{
				Section = Field.Section;
				Page << "\n## " << (Section.empty() ? std::string("General") : Section) << "\n\n"
					 << "| Setting | Type | Default | Effect |\n|---|---|---|---|\n";
			}
			const FProperty* Property = UTalmerProjectSettings::StaticClass()->FindPropertyByName(FName(FString(Field.Name.c_str())));
			const std::string Type = Property ? Property->GetCPPType().ToUtf8() : std::string("?");
			const std::string Default = Property ? FPropertyText::ExportText_InContainer(Property, Settings).ToUtf8() : std::string();
			Page << "| `" << Field.Name << "` | " << Cell(Type) << " | " << (Default.empty() ? std::string("empty") : "`" + Cell(Default) + "`") << " | "
				 << Cell(Field.Effect) << " |\n";
		}
		return Page.str();
	}
}

using FTalmerProjectSettingsGuide = FTalmerTestBase;

TEST_F(FTalmerProjectSettingsGuide, TheGuidesTableSaysWhatTheCodeDoes)
{
	const std::vector<FDocumentedField> Fields = ReadHeader();
	ASSERT_FALSE(Fields.empty()) << HeaderPath;
	// Every config field of the class is in the table, and each says what it does.
	int32 ConfigFields = 0;
	for (TFieldIterator<FProperty> It(UTalmerProjectSettings::StaticClass()); It; ++It)
	{
		ConfigFields += It->HasAnyPropertyFlags(CPF_Config) ? 1 : 0;
	}
	EXPECT_EQ((int32)Fields.size(), ConfigFields);
	for (const FDocumentedField& Field : Fields)
	{
		EXPECT_FALSE(Field.Effect.empty()) << Field.Name << " has no comment saying what it does";
	}

	const std::string Page = MakePage();
	if (std::getenv("TALMER_UPDATE_REFERENCES"))
	{
		std::filesystem::create_directories(PagePath.parent_path());
		std::ofstream(PagePath, std::ios::binary) << Page;
	}
	std::ifstream File(PagePath, std::ios::binary);
	const std::string Written((std::istreambuf_iterator<char>(File)), std::istreambuf_iterator<char>());
	EXPECT_TRUE(Written == Page) << PagePath << " differs from the code; rewrite it with TALMER_UPDATE_REFERENCES=1";
}
