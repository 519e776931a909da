/*
 * Implements file access over POSIX calls and std::filesystem behind a single shared IFileManager
 * instance. Paths arrive as TCHAR strings, become UTF-8 for the system, and a null path turns into
 * an empty one. Saving and copying go through WriteFileAtomically, which fills a temporary file
 * beside the target, syncs it and renames it into place. Names of temporary files being written
 * are kept in a mutex-guarded set, which RemoveStaleTempFiles consults before deleting leftovers.
 * Atomic counters number the temporary files, count writes and hold the failures still to be
 * injected.
 */
#include "HAL/FileManager.h"

#include "Misc/Paths.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <set>
#include <signal.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
	namespace fs = std::filesystem;

	// How many coming writes must fail; WriteFileAtomically takes one off for each failure it
	// injects.
	std::atomic<int32> GPendingWriteFailures{0};
	std::atomic<int64> GAtomicWritesStarted{0};
	// Shared by all threads, so two writes to the same target at once get different temporary
	// names.
	std::atomic<uint64> GTempFileCounter{0};

	// Ticks of FDateTime at 1970-01-01 00:00:00.
	constexpr int64 UnixEpochTicks = 621355968000000000LL;

	std::string ToNative(const TCHAR* Path)
	{
		return Path ? std::string(FTCHARToUTF8(Path).Get()) : std::string();
	}

	FString FromNative(const std::string& Path)
	{
		return FString(Path);
	}

	bool StatPath(const std::string& Path, struct stat& Out)
	{
		// stat follows links, so a link to a regular file or folder passes the type checks below
		// as its target would.
		return !Path.empty() && ::stat(Path.c_str(), &Out) == 0;
	}

	bool IsRegularFile(const std::string& Path)
	{
		struct stat Info;
		return StatPath(Path, Info) && S_ISREG(Info.st_mode);
	}

	bool IsDirectory(const std::string& Path)
	{
		struct stat Info;
		return StatPath(Path, Info) && S_ISDIR(Info.st_mode);
	}

	bool IsReadOnly(const struct stat& Info)
	{
		// Read-only means that nobody has write permission: 0444 qualifies, 0644 does not. It does
		// not tell whether this process may write.
		return (Info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
	}

	// '*' any run, '?' one character; case is ignored as the engine's wildcards ignore it.
	bool MatchesWildcard(const std::u16string& Name, const std::u16string& Pattern)
	{
		// StarP remembers the latest '*' and StarN where its run ends in the name. On a mismatch
		// the run grows by one character and matching resumes after the star. With "*.sav" and
		// "save1.sav" the run grows to 5 characters, then ".sav" matches.
		size_t N = 0, P = 0, StarP = std::u16string::npos, StarN = 0;
		while (N < Name.size())
		{
			if (P < Pattern.size() && (Pattern[P] == u'?' || FChar::ToLower(Pattern[P]) == FChar::ToLower(Name[N])))
			{
				++N;
				++P;
			}
			else if (P < Pattern.size() && Pattern[P] == u'*')
			{
				StarP = P++;
				StarN = N;
			}
			else if (StarP != std::u16string::npos)
			{
				P = StarP + 1;
				N = ++StarN;
			}
			else
			{
				return false;
			}
		}
		// Stars left over at the end match an empty run.
		while (P < Pattern.size() && Pattern[P] == u'*')
		{
			++P;
		}
		return P == Pattern.size();
	}

	// The two flags are independent: a link to a folder has both set, because the directory test
	// follows links.
	struct FEntry
	{
		std::string Name;
		bool bDirectory = false;
		bool bSymlink = false;
	};

	// Entries of a folder sorted by name; false when it cannot be read.
	bool ListDirectory(const std::string& Dir, std::vector<FEntry>& Out)
	{
		std::error_code Error;
		fs::directory_iterator It(Dir.empty() ? std::string(".") : Dir, Error);
		if (Error)
		{
			return false;
		}
		for (const fs::directory_entry& Entry : It)
		{
			std::error_code StatusError;
			// A status error does not end the listing; an entry such as a dangling link is simply
			// reported as not being a directory.
			const bool bSymlink = Entry.is_symlink(StatusError);
			const bool bDirectory = Entry.is_directory(StatusError);
			Out.push_back({Entry.path().filename().string(), bDirectory, bSymlink});
		}
		// The system returns entries in no fixed order, so sorting by bytes keeps results
		// repeatable.
		std::sort(Out.begin(), Out.end(), [](const FEntry& A, const FEntry& B)
				  { return A.Name < B.Name; });
		return true;
	}

	std::string JoinNative(const std::string& Dir, const std::string& Name)
	{
		if (Dir.empty())
		{
			return Name;
		}
		return Dir.back() == '/' ? Dir + Name : Dir + "/" + Name;
	}

	// Temporary files of atomic writes are ".<name>.tmp<pid>-<counter>". The pid lets a later
	// start tell a write that died with its process from one still running.
	std::string MakeTempName(const std::string& Name, uint64 Counter)
	{
		// Process 1234 writing "save.dat" for counter 7 uses ".save.dat.tmp1234-7". ParseTempName
		// must be changed together with this format.
		return "." + Name + ".tmp" + std::to_string((long long)::getpid()) + "-" + std::to_string(Counter);
	}

	// The pid in a temporary name of ours, or 0 when the name is anything else.
	pid_t ParseTempName(const std::string& FileName)
	{
		const auto IsDigit = [](char C)
		{ return C >= '0' && C <= '9'; };
		// Parsing runs from the end, because the target name may itself contain digits, dashes or
		// ".tmp". In ".save.dat.tmp1234-7" it takes "7", the dash, then "1234", and requires
		// ".tmp" before that.
		size_t End = FileName.size();
		size_t Cursor = End;
		while (Cursor > 0 && IsDigit(FileName[Cursor - 1]))
		{
			--Cursor;
		}
		// Twenty digits are enough for the largest uint64 counter.
		if (Cursor == End || Cursor == 0 || FileName[Cursor - 1] != '-' || End - Cursor > 20)
		{
			return 0;
		}
		End = --Cursor;
		while (Cursor > 0 && IsDigit(FileName[Cursor - 1]))
		{
			--Cursor;
		}
		const size_t PidDigits = End - Cursor;
		if (PidDigits == 0 || PidDigits > 10 || Cursor < 4 || FileName.compare(Cursor - 4, 4, ".tmp") != 0)
		{
			return 0;
		}
		// A leading dot and a target name of at least one character before ".tmp".
		if (FileName[0] != '.' || Cursor - 4 < 2)
		{
			return 0;
		}
		// At most 10 digits reach this point, so stoll cannot overflow; the range check then keeps
		// the value within a 32-bit pid.
		const long long Pid = std::stoll(FileName.substr(Cursor, PidDigits));
		return (Pid > 0 && Pid <= 0x7FFFFFFF) ? (pid_t)Pid : 0;
	}

	// Temporary files this process is writing now; start-up cleaning leaves them alone.
	std::mutex GInFlightMutex;
	std::set<std::string> GInFlightTempFiles;

	// Registered before the file is created, so no cleaning can slip in between.
	class FInFlightTempFile
	{
	public:
		FInFlightTempFile() = default;
		FInFlightTempFile(const FInFlightTempFile&) = delete;
		FInFlightTempFile& operator=(const FInFlightTempFile&) = delete;
		// Runs on each way out of the writer, early returns included, so no path stays registered
		// after its write has ended.
		~FInFlightTempFile() { Set(std::string()); }
		void Set(const std::string& InPath)
		{
			// Dropping the old path and adding the new one under a single lock lets a retry switch
			// names in one step.
			std::lock_guard<std::mutex> Lock(GInFlightMutex);
			if (!Path.empty())
			{
				GInFlightTempFiles.erase(Path);
			}
			Path = InPath;
			if (!Path.empty())
			{
				GInFlightTempFiles.insert(Path);
			}
		}

	private:
		std::string Path;
	};

	std::string ReadExecutableLink(const std::string& ProcPath)
	{
		char Buffer[4096];
		const ssize_t Length = ::readlink(ProcPath.c_str(), Buffer, sizeof(Buffer) - 1);
		// readlink adds no terminator, so the length has to be passed on. An empty result means
		// that the link could not be read.
		return Length > 0 ? std::string(Buffer, (size_t)Length) : std::string();
	}

	// Whether a live process of this program may still be writing a file with Pid in its name.
	// A dead pid, or one reused by another program, cannot; when in doubt the file is kept.
	bool MayStillBeWriting(pid_t Pid, const std::string& Path)
	{
		// The pid alone decides nothing here, as an earlier process may have had the same one;
		// only files registered in the set are still being written.
		if (Pid == ::getpid())
		{
			std::lock_guard<std::mutex> Lock(GInFlightMutex);
			return GInFlightTempFiles.count(Path) > 0;
		}
		// Signal 0 just tests for existence. An error other than ESRCH, such as a lack of
		// permission, means that the process exists.
		if (::kill(Pid, 0) != 0 && errno == ESRCH)
		{
			return false;
		}
		const std::string Own = ReadExecutableLink("/proc/self/exe");
		const std::string Other = ReadExecutableLink("/proc/" + std::to_string((long long)Pid) + "/exe");
		// An unreadable link on either side counts as a match, which keeps the file.
		return Own.empty() || Other.empty() || Own == Other;
	}

	bool WriteAll(int Fd, const uint8* Data, int64 Size)
	{
		int64 Written = 0;
		while (Written < Size)
		{
			// write may accept fewer bytes than asked, so the loop continues from what was taken,
			// in pieces of at most 1 MiB. An interrupted call is repeated.
			const ssize_t Result = ::write(Fd, Data + Written, (size_t)std::min<int64>(Size - Written, 1 << 20));
			if (Result < 0)
			{
				if (errno == EINTR)
				{
					continue;
				}
				return false;
			}
			Written += Result;
		}
		return true;
	}

	bool ReadAll(const std::string& Path, std::vector<uint8>& Out)
	{
		const int Fd = ::open(Path.c_str(), O_RDONLY | O_CLOEXEC);
		if (Fd < 0)
		{
			return false;
		}
		struct stat Info;
		// Checking the open descriptor instead of the path ensures that the file tested is the one
		// being read.
		if (::fstat(Fd, &Info) != 0 || !S_ISREG(Info.st_mode))
		{
			::close(Fd);
			return false;
		}
		Out.clear();
		// The size is just a hint for the allocation. Reading goes on until read returns 0, so a
		// file that changes length meanwhile is still read to its end.
		Out.reserve((size_t)std::max<off_t>(Info.st_size, 0));
		uint8 Buffer[65536];
		for (;;)
		{
			const ssize_t Result = ::read(Fd, Buffer, sizeof(Buffer));
			if (Result < 0)
			{
				if (errno == EINTR)
				{
					continue;
				}
				::close(Fd);
				return false;
			}
			if (Result == 0)
			{
				break;
			}
			Out.insert(Out.end(), Buffer, Buffer + Result);
		}
		::close(Fd);
		return true;
	}

	class FFileManagerGeneric final : public IFileManager
	{
	public:
		using IFileManager::FindFiles;

		// IFileManager
		bool FileExists(const TCHAR* Filename) override { return IsRegularFile(ToNative(Filename)); }
		bool DirectoryExists(const TCHAR* Directory) override { return IsDirectory(ToNative(Directory)); }

		bool MakeDirectory(const TCHAR* Path, bool bTree) override
		{
			const std::string Native = ToNative(Path);
			if (Native.empty())
			{
				return false;
			}
			if (IsDirectory(Native))
			{
				return true;
			}
			if (bTree)
			{
				std::error_code Error;
				fs::create_directories(Native, Error);
				// Judged by the outcome, so a folder that another process created meanwhile also
				// counts as success.
				return IsDirectory(Native);
			}
			return ::mkdir(Native.c_str(), 0755) == 0 || (errno == EEXIST && IsDirectory(Native));
		}

		bool Delete(const TCHAR* Filename, bool bRequireExists, bool bEvenReadOnly, bool bQuiet) override
		{
			const std::string Native = ToNative(Filename);
			struct stat Info;
			// lstat looks at a link itself, and unlink removes the link, not its target. A missing
			// file is a success unless bRequireExists is set.
			if (Native.empty() || ::lstat(Native.c_str(), &Info) != 0)
			{
				return !bRequireExists && !Native.empty();
			}
			if (S_ISDIR(Info.st_mode))
			{
				return false;
			}
			if (IsReadOnly(Info) && !bEvenReadOnly)
			{
				return false;
			}
			return ::unlink(Native.c_str()) == 0;
		}

		bool DeleteDirectory(const TCHAR* Path, bool bRequireExists, bool bTree) override
		{
			std::string Native = ToNative(Path);
			// Trailing slashes are removed, but the root path "/" keeps its one.
			while (Native.size() > 1 && Native.back() == '/')
			{
				Native.pop_back();
			}
			if (Native.empty())
			{
				return false;
			}
			if (!IsDirectory(Native))
			{
				return !bRequireExists;
			}
			if (bTree)
			{
				std::error_code Error;
				fs::remove_all(Native, Error);
				return !Error && !IsDirectory(Native);
			}
			return ::rmdir(Native.c_str()) == 0;
		}

		bool Move(const TCHAR* Dest, const TCHAR* Src, bool bReplace, bool bEvenIfReadOnly, bool bAttributes, bool bDoNotRetryOrError) override
		{
			const std::string From = ToNative(Src);
			const std::string To = ToNative(Dest);
			struct stat Info;
			if (From.empty() || To.empty() || ::lstat(From.c_str(), &Info) != 0)
			{
				return false;
			}
			struct stat DestInfo;
			const bool bDestExists = ::lstat(To.c_str(), &DestInfo) == 0;
			if (bDestExists && (!bReplace || (IsReadOnly(DestInfo) && !bEvenIfReadOnly)))
			{
				return false;
			}
			// The result is not checked, since the rename fails by itself if the folder is
			// missing.
			MakeDirectory(*FPaths::GetPath(FromNative(To)), true);
			if (::rename(From.c_str(), To.c_str()) == 0)
			{
				return true;
			}
			// Across file systems: copy (atomically) then remove the source.
			if (errno != EXDEV || !S_ISREG(Info.st_mode))
			{
				return false;
			}
			if (Copy(Dest, Src, bReplace, bEvenIfReadOnly, bAttributes) != COPY_OK)
			{
				return false;
			}
			// If the source cannot be removed the move reports failure, although the copy is
			// already in place.
			return ::unlink(From.c_str()) == 0;
		}

		uint32 Copy(const TCHAR* Dest, const TCHAR* Src, bool bReplace, bool bEvenIfReadOnly, bool bAttributes) override
		{
			const std::string To = ToNative(Dest);
			struct stat DestInfo;
			if (::lstat(To.c_str(), &DestInfo) == 0 && (!bReplace || (IsReadOnly(DestInfo) && !bEvenIfReadOnly)))
			{
				return COPY_Fail;
			}
			std::vector<uint8> Bytes;
			if (!ReadAll(ToNative(Src), Bytes))
			{
				return COPY_Fail;
			}
			// The read-only rule was applied above, so the write is told to ignore it. The whole
			// file passes through memory.
			return WriteFileAtomically(Dest, Bytes.data(), (int64)Bytes.size(), FILEWRITE_EvenIfReadOnly) ? COPY_OK : COPY_Fail;
		}

		int64 FileSize(const TCHAR* Filename) override
		{
			struct stat Info;
			return StatPath(ToNative(Filename), Info) && S_ISREG(Info.st_mode) ? (int64)Info.st_size : -1;
		}

		FDateTime GetTimeStamp(const TCHAR* Filename) override
		{
			struct stat Info;
			if (!StatPath(ToNative(Filename), Info))
			{
				return FDateTime::MinValue();
			}
			return FDateTime(UnixEpochTicks + (int64)Info.st_mtim.tv_sec * ETimespan::TicksPerSecond + (int64)Info.st_mtim.tv_nsec / ETimespan::NanosecondsPerTick);
		}

		bool SetTimeStamp(const TCHAR* Filename, const FDateTime& DateTime) override
		{
			const std::string Native = ToNative(Filename);
			if (Native.empty())
			{
				return false;
			}
			const int64 SinceEpoch = DateTime.GetTicks() - UnixEpochTicks;
			int64 Seconds = SinceEpoch / ETimespan::TicksPerSecond;
			int64 Remainder = SinceEpoch % ETimespan::TicksPerSecond;
			// Division rounds toward zero, but tv_nsec must not be negative. One tick before 1970
			// gives 0 seconds and remainder -1, which becomes -1 seconds and 9999999 ticks.
			if (Remainder < 0)
			{
				Remainder += ETimespan::TicksPerSecond;
				--Seconds;
			}
			struct timespec Times[2];
			Times[0].tv_sec = 0;
			// Leaves the access time as it is, so only the modification time changes.
			Times[0].tv_nsec = UTIME_OMIT;
			Times[1].tv_sec = (time_t)Seconds;
			Times[1].tv_nsec = (long)(Remainder * ETimespan::NanosecondsPerTick);
			return ::utimensat(AT_FDCWD, Native.c_str(), Times, 0) == 0;
		}

		void FindFiles(TArray<FString>& FoundNames, const TCHAR* Filename, bool bFiles, bool bDirectories) override
		{
			FString Pattern(Filename);
			FPaths::NormalizeFilename(Pattern);
			FString Directory;
			FString Wildcard;
			// A path that names an existing folder lists its contents; otherwise the last part is
			// the wildcard and the rest the folder.
			if (Pattern.IsEmpty() || Pattern.GetStd().back() == u'/' || DirectoryExists(*Pattern))
			{
				Directory = Pattern;
				Wildcard = FString(TEXT("*"));
			}
			else
			{
				Directory = FPaths::GetPath(Pattern);
				Wildcard = FPaths::GetCleanFilename(Pattern);
			}
			std::vector<FEntry> Entries;
			if (!ListDirectory(ToNative(*Directory), Entries))
			{
				return;
			}
			for (const FEntry& Entry : Entries)
			{
				if ((Entry.bDirectory ? bDirectories : bFiles) && MatchesWildcard(FromNative(Entry.Name).GetStd(), Wildcard.GetStd()))
				{
					FoundNames.Add(FromNative(Entry.Name));
				}
			}
		}

		void FindFilesRecursive(TArray<FString>& FoundNames, const TCHAR* StartDirectory, const TCHAR* Filename, bool bFiles, bool bDirectories, bool bClearFileNames) override
		{
			if (bClearFileNames)
			{
				FoundNames.Empty();
			}
			const std::u16string Wildcard = (Filename && *Filename) ? std::u16string(Filename) : std::u16string(u"*");
			TArray<FString> Found;
			// The visitor collects into a separate array, so names already in FoundNames keep
			// their order and just the new ones are sorted.
			IterateDirectoryRecursively(StartDirectory, [&](const TCHAR* Path, bool bIsDirectory)
										{
				if ((bIsDirectory ? bDirectories : bFiles) && MatchesWildcard(FPaths::GetCleanFilename(FString(Path)).GetStd(), Wildcard))
				{
					Found.Add(FString(Path));
				}
				return true; });
			// The walk visits a folder's contents right after the folder, giving "a", "a/x",
			// "a.txt"; sorting whole paths puts "a.txt" before "a/x".
			Found.Sort([](const FString& A, const FString& B)
					   { return A.GetStd() < B.GetStd(); });
			FoundNames.Append(std::move(Found));
		}

		bool IterateDirectory(const TCHAR* Directory, TFunction<bool(const TCHAR*, bool)> Visitor) override
		{
			const std::string Dir = ToNative(Directory);
			std::vector<FEntry> Entries;
			// The listing is complete before the first visit, so a visitor may delete or create
			// entries without disturbing the loop. False means an unreadable folder or a visitor
			// that stopped.
			if (Dir.empty() || !ListDirectory(Dir, Entries))
			{
				return false;
			}
			for (const FEntry& Entry : Entries)
			{
				const FString Path = FromNative(JoinNative(Dir, Entry.Name));
				if (!Visitor(*Path, Entry.bDirectory))
				{
					return false;
				}
			}
			return true;
		}

		bool IterateDirectoryRecursively(const TCHAR* Directory, TFunction<bool(const TCHAR*, bool)> Visitor) override
		{
			const std::string Dir = ToNative(Directory);
			std::vector<FEntry> Entries;
			if (Dir.empty() || !ListDirectory(Dir, Entries))
			{
				return false;
			}
			for (const FEntry& Entry : Entries)
			{
				const std::string Native = JoinNative(Dir, Entry.Name);
				const FString Path = FromNative(Native);
				if (!Visitor(*Path, Entry.bDirectory))
				{
					return false;
				}
				// Linked folders are listed but not entered, so a link loop cannot trap us.
				if (Entry.bDirectory && !Entry.bSymlink && !IterateDirectoryRecursively(*Path, Visitor))
				{
					return false;
				}
			}
			return true;
		}

		bool ReadFile(const TCHAR* Filename, TArray<uint8>& OutBytes) override
		{
			std::vector<uint8> Bytes;
			if (!ReadAll(ToNative(Filename), Bytes))
			{
				return false;
			}
			// Replaced only after a complete read, so a failure leaves the caller's bytes alone.
			OutBytes.GetStorage() = std::move(Bytes);
			return true;
		}

		bool WriteFileAtomically(const TCHAR* Filename, const uint8* Data, int64 Size, uint32 WriteFlags) override
		{
			// Counted before the checks, so refused calls are included.
			GAtomicWritesStarted.fetch_add(1);
			const std::string Target = ToNative(Filename);
			if (Target.empty() || Target.back() == '/' || Size < 0 || (Size > 0 && !Data))
			{
				return false;
			}
			struct stat Info;
			const bool bExists = ::stat(Target.c_str(), &Info) == 0;
			if (bExists && (S_ISDIR(Info.st_mode) || (WriteFlags & FILEWRITE_NoReplaceExisting) || (IsReadOnly(Info) && !(WriteFlags & FILEWRITE_EvenIfReadOnly))))
			{
				return false;
			}

			std::vector<uint8> Appended;
			// Appending reads the old content, adds the new bytes and replaces the whole file, so
			// it is as atomic as a plain write. Data then points into Appended, which must live
			// until the write is done. A missing target is simply created.
			if ((WriteFlags & FILEWRITE_Append) && bExists)
			{
				if (!ReadAll(Target, Appended))
				{
					return false;
				}
				Appended.insert(Appended.end(), Data, Data + Size);
				Data = Appended.data();
				Size = (int64)Appended.size();
			}

			const size_t Slash = Target.rfind('/');
			// Dir keeps its slash so the temporary name can be added directly: "a/b.sav" splits
			// into "a/" and "b.sav". It stays empty for a bare name.
			const std::string Dir = Slash == std::string::npos ? std::string() : Target.substr(0, Slash + 1);
			const std::string Name = Slash == std::string::npos ? Target : Target.substr(Slash + 1);
			if (!Dir.empty() && !MakeDirectory(*FromNative(Dir), true))
			{
				return false;
			}

			// A hidden name unique to this process and write, in the target's folder so the rename
			// stays on one file system.
			std::string Temp;
			FInFlightTempFile InFlight;
			int Fd = -1;
			// A replaced file passes its permissions on to the new one. Owner write is added for
			// creation, and the chmod below takes it away again if the target lacked it.
			const mode_t Mode = bExists ? (Info.st_mode & 07777) : 0644;
			for (int32 Attempt = 0; Attempt < 16 && Fd < 0; ++Attempt)
			{
				Temp = Dir + MakeTempName(Name, GTempFileCounter.fetch_add(1));
				InFlight.Set(Temp);
				// O_EXCL refuses a name already in use, perhaps left by an earlier process with
				// the same pid. The next attempt takes a new counter value, and other errors end
				// the write at once.
				Fd = ::open(Temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, Mode | S_IWUSR);
				if (Fd < 0 && errno != EEXIST)
				{
					return false;
				}
			}
			if (Fd < 0)
			{
				return false;
			}

			bool bOk;
			int32 Pending = GPendingWriteFailures.load();
			// Takes one injected failure without going below zero when several threads write at
			// once. A failed exchange reloads Pending; after a successful one it still holds the
			// old, positive value.
			while (Pending > 0 && !GPendingWriteFailures.compare_exchange_weak(Pending, Pending - 1))
			{
			}
			if (Pending > 0)
			{
				// Injected failure: the temporary file gets half the bytes, as a full disk would leave it.
				WriteAll(Fd, Data, Size / 2);
				bOk = false;
			}
			else
			{
				// Data must reach the disk before the rename, or a crash could leave the target's
				// name on an incomplete file.
				bOk = WriteAll(Fd, Data, Size) && ::fsync(Fd) == 0;
			}
			// close stands first so that it runs even after a failed write.
			bOk = (::close(Fd) == 0) && bOk;
			if (bOk && bExists && (Mode & S_IWUSR) == 0)
			{
				::chmod(Temp.c_str(), Mode);
			}
			// rename swaps the file in one step, so readers see the old content or the new, not a
			// mixture. On failure the temporary file is removed and the old target remains.
			if (!bOk || ::rename(Temp.c_str(), Target.c_str()) != 0)
			{
				::unlink(Temp.c_str());
				return false;
			}

			// Make the rename itself durable; a failure here leaves a complete file either way.
			const int DirFd = ::open(Dir.empty() ? "." : Dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
			if (DirFd >= 0)
			{
				::fsync(DirFd);
				::close(DirFd);
			}
			return true;
		}
	};
}

IFileManager& IFileManager::Get()
{
	// Built on first use; the language makes that initialisation thread-safe.
	static FFileManagerGeneric Instance;
	return Instance;
}

void IFileManager::FindFiles(TArray<FString>& FoundFiles, const TCHAR* Directory, const TCHAR* FileExtension)
{
	FString Wildcard(TEXT("*"));
	if (FileExtension && *FileExtension)
	{
		// "sav" and ".sav" both give "*.sav"; a null or empty extension lists all files.
		if (FileExtension[0] != u'.')
		{
			Wildcard += TEXT(".");
		}
		Wildcard += FileExtension;
	}
	FindFiles(FoundFiles, *FPaths::Combine(FString(Directory), Wildcard), true, false);
}

void IFileManager::InjectWriteFailures(int32 Count)
{
	// Replaces any failures still pending instead of adding to them; a negative count clears them.
	GPendingWriteFailures.store(Count > 0 ? Count : 0);
}

int32 IFileManager::GetPendingWriteFailures()
{
	return GPendingWriteFailures.load();
}

int64 IFileManager::GetWritesStarted()
{
	return GAtomicWritesStarted.load();
}

// Looks at the given folder only, not at subfolders, and returns how many files it removed.
int32 IFileManager::RemoveStaleTempFiles(const TCHAR* Directory)
{
	const std::string Dir = ToNative(Directory);
	std::vector<FEntry> Entries;
	if (Dir.empty() || !ListDirectory(Dir, Entries))
	{
		return 0;
	}
	int32 Removed = 0;
	for (const FEntry& Entry : Entries)
	{
		const pid_t Pid = ParseTempName(Entry.Name);
		if (Pid == 0 || Entry.bDirectory || Entry.bSymlink)
		{
			continue;
		}
		const std::string Path = JoinNative(Dir, Entry.Name);
		struct stat Info;
		// The entry may have changed since the listing, so its type is checked again. The check
		// for a live writer comes last, just before the removal.
		if (::lstat(Path.c_str(), &Info) != 0 || !S_ISREG(Info.st_mode) || MayStillBeWriting(Pid, Path))
		{
			continue;
		}
		Removed += ::unlink(Path.c_str()) == 0 ? 1 : 0;
	}
	return Removed;
}
