// Blend kernels eight pixels at a time, built once for each way of decoding the frame's colours.
// The file that includes it defines, before it and for the instruction set it is built for,
//   DecodeThree(T, D, D0, D1, D2): the three colour bytes of eight pixel words, each channel's
//     16-bit linear values in a vector of its own.
//   bRepeatTexels: whether blends over a flat frame look for eight texels like the eight before,
//     where the encode's gathers cost more than the check.
// Every kernel does the arithmetic of the one-pixel-at-a-time blends to the bit.

// One channel of eight pixels: source plus destination times (1 - alpha), encoded.
FORCEINLINE __m256i BlendChannelWide(const int* ToSrgb, __m256i S, __m256i Dest, __m256i Inv)
{
	const __m256i V = _mm256_add_epi32(S, _mm256_srli_epi32(_mm256_add_epi32(_mm256_mullo_epi32(Dest, Inv), _mm256_set1_epi32(32767)), 16));
	return _mm256_i32gather_epi32(ToSrgb, _mm256_srli_epi32(_mm256_min_epu32(V, _mm256_set1_epi32(65535)), 4), 4);
}

// BlendSpan eight pixels at a time. Returns how many pixels it blended (a multiple of eight); the
// rest is the caller's.
template <bool bFlatUnder>
int32 BlendSpanWide(const FTables& T, FColor* Dst, const uint16* Src, int32 Count)
{
	const int* ToSrgb = reinterpret_cast<const int*>(T.ToSrgb32);
	const __m256i Max16 = _mm256_set1_epi32(65535);
	const __m256i Low16 = _mm256_set1_epi32(0xffff);
	const __m256i Round = _mm256_set1_epi32(32767);
	const __m256i One = _mm256_set1_epi32(1);
	const __m256i AlphaBits = _mm256_set1_epi32((int)0xffff0000u);
	// Under a picture blown up over a screen the frame is mostly flat (a cleared backdrop): eight
	// pixels like the eight before decode to the same linear values, and half the lookups go.
	// Under small pictures over busy content the guess rarely holds and only costs.
	__m256i LastD = _mm256_setzero_si256();
	__m256i D0 = _mm256_set1_epi32((int)T.ToLinear32[0]);
	__m256i D1 = D0;
	__m256i D2 = D0;
	// The texels last blended over LastD and what they gave: a picture blown up a long way repeats
	// its texels, and over a flat frame their result. (An empty block never blends, so the zeros
	// to start with are never taken for one.)
	__m256i LastW0 = _mm256_setzero_si256();
	__m256i LastW1 = _mm256_setzero_si256();
	__m256i LastWord = _mm256_setzero_si256();
	int32 I = 0;
	for (; I + 8 <= Count; I += 8)
	{
		// Eight texels as two words each, (ch0 | ch1 << 16) and (ch2 | alpha << 16), split into
		// a vector of first words and one of second words in pixel order.
		const __m256 Lo = _mm256_castsi256_ps(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(Src + (int64)I * 4)));
		const __m256 Hi = _mm256_castsi256_ps(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(Src + (int64)I * 4 + 16)));
		const __m256i W1 = _mm256_permute4x64_epi64(_mm256_castps_si256(_mm256_shuffle_ps(Lo, Hi, _MM_SHUFFLE(3, 1, 3, 1))), _MM_SHUFFLE(3, 1, 2, 0));
		if (_mm256_testz_si256(W1, AlphaBits))
		{
			continue;
		}
		const __m256i W0 = _mm256_permute4x64_epi64(_mm256_castps_si256(_mm256_shuffle_ps(Lo, Hi, _MM_SHUFFLE(2, 0, 2, 0))), _MM_SHUFFLE(3, 1, 2, 0));
		const __m256i S0 = _mm256_and_si256(W0, Low16);
		const __m256i S1 = _mm256_srli_epi32(W0, 16);
		const __m256i S2 = _mm256_and_si256(W1, Low16);
		const __m256i SA = _mm256_srli_epi32(W1, 16);
		__m256i* Out = reinterpret_cast<__m256i*>(Dst + I);
		const __m256i Opaque = _mm256_cmpeq_epi32(SA, Max16);
		if (_mm256_movemask_epi8(Opaque) == -1)
		{
			const __m256i E0 = _mm256_i32gather_epi32(ToSrgb, _mm256_srli_epi32(S0, 4), 4);
			const __m256i E1 = _mm256_i32gather_epi32(ToSrgb, _mm256_srli_epi32(S1, 4), 4);
			const __m256i E2 = _mm256_i32gather_epi32(ToSrgb, _mm256_srli_epi32(S2, 4), 4);
			const __m256i Word = _mm256_or_si256(_mm256_or_si256(E0, _mm256_slli_epi32(E1, 8)), _mm256_or_si256(_mm256_slli_epi32(E2, 16), _mm256_set1_epi32((int)0xff000000u)));
			_mm256_storeu_si256(Out, Word);
			continue;
		}
		const __m256i D = _mm256_loadu_si256(Out);
		if (!bFlatUnder || _mm256_movemask_epi8(_mm256_cmpeq_epi32(D, LastD)) != -1)
		{
			DecodeThree(T, D, D0, D1, D2);
			LastD = D;
		}
		else if (bRepeatTexels && _mm256_movemask_epi8(_mm256_and_si256(_mm256_cmpeq_epi32(W0, LastW0), _mm256_cmpeq_epi32(W1, LastW1))) == -1)
		{
			_mm256_storeu_si256(Out, LastWord);
			continue;
		}
		const __m256i DA = _mm256_srli_epi32(D, 24);
		const __m256i Inv = _mm256_sub_epi32(Max16, SA);
		const __m256i E0 = BlendChannelWide(ToSrgb, S0, D0, Inv);
		const __m256i E1 = BlendChannelWide(ToSrgb, S1, D1, Inv);
		const __m256i E2 = BlendChannelWide(ToSrgb, S2, D2, Inv);
		const __m256i X = _mm256_add_epi32(_mm256_add_epi32(_mm256_sub_epi32(_mm256_slli_epi32(SA, 8), SA), _mm256_mullo_epi32(DA, Inv)), Round);
		const __m256i Coverage = _mm256_srli_epi32(_mm256_add_epi32(_mm256_add_epi32(X, _mm256_srli_epi32(X, 16)), One), 16);
		const __m256i Word = _mm256_or_si256(_mm256_or_si256(E0, _mm256_slli_epi32(E1, 8)), _mm256_or_si256(_mm256_slli_epi32(E2, 16), _mm256_slli_epi32(Coverage, 24)));
		// A transparent texel leaves the pixel exactly as it was.
		const __m256i Empty = _mm256_cmpeq_epi32(SA, _mm256_setzero_si256());
		const __m256i Blended = _mm256_blendv_epi8(Word, D, Empty);
		_mm256_storeu_si256(Out, Blended);
		if (bFlatUnder && bRepeatTexels)
		{
			LastW0 = W0;
			LastW1 = W1;
			LastWord = Blended;
		}
	}
	return I;
}

// One premultiplied colour (B, G, R, A) over Count pixels, each scaled by its coverage byte (a
// row of a glyph), eight at a time: BlendOver of ScaleBy. Returns how many it did.
int32 BlendCoverageWide(const FTables& T, FColor* Dst, const uint8* Coverage, int32 Count, const uint32 Color[4])
{
	const int* ToSrgb = reinterpret_cast<const int*>(T.ToSrgb32);
	const __m256i Max16 = _mm256_set1_epi32(65535);
	const __m256i Round = _mm256_set1_epi32(32767);
	const __m256i C0 = _mm256_set1_epi32((int)Color[0]);
	const __m256i C1 = _mm256_set1_epi32((int)Color[1]);
	const __m256i C2 = _mm256_set1_epi32((int)Color[2]);
	const __m256i CA = _mm256_set1_epi32((int)Color[3]);
	int32 I = 0;
	for (; I + 8 <= Count; I += 8)
	{
		int64 Bytes;
		__builtin_memcpy(&Bytes, Coverage + I, sizeof(Bytes));
		if (Bytes == 0)
		{
			continue;
		}
		const __m256i Cov = _mm256_cvtepu8_epi32(_mm_cvtsi64_si128(Bytes));
		const __m256i Cov256 = _mm256_add_epi32(Cov, _mm256_srli_epi32(Cov, 7));
		const __m256i S0 = _mm256_srli_epi32(_mm256_mullo_epi32(C0, Cov256), 8);
		const __m256i S1 = _mm256_srli_epi32(_mm256_mullo_epi32(C1, Cov256), 8);
		const __m256i S2 = _mm256_srli_epi32(_mm256_mullo_epi32(C2, Cov256), 8);
		const __m256i SA = _mm256_srli_epi32(_mm256_mullo_epi32(CA, Cov256), 8);
		__m256i* Out = reinterpret_cast<__m256i*>(Dst + I);
		const __m256i D = _mm256_loadu_si256(Out);
		__m256i D0, D1, D2;
		DecodeThree(T, D, D0, D1, D2);
		const __m256i Inv = _mm256_sub_epi32(Max16, SA);
		const __m256i E0 = BlendChannelWide(ToSrgb, S0, D0, Inv);
		const __m256i E1 = BlendChannelWide(ToSrgb, S1, D1, Inv);
		const __m256i E2 = BlendChannelWide(ToSrgb, S2, D2, Inv);
		const __m256i X = _mm256_add_epi32(_mm256_add_epi32(_mm256_sub_epi32(_mm256_slli_epi32(SA, 8), SA), _mm256_mullo_epi32(_mm256_srli_epi32(D, 24), Inv)), Round);
		const __m256i Alpha = _mm256_srli_epi32(_mm256_add_epi32(_mm256_add_epi32(X, _mm256_srli_epi32(X, 16)), _mm256_set1_epi32(1)), 16);
		const __m256i Word = _mm256_or_si256(_mm256_or_si256(E0, _mm256_slli_epi32(E1, 8)), _mm256_or_si256(_mm256_slli_epi32(E2, 16), _mm256_slli_epi32(Alpha, 24)));
		const __m256i Empty = _mm256_cmpeq_epi32(SA, _mm256_setzero_si256());
		_mm256_storeu_si256(Out, _mm256_blendv_epi8(Word, D, Empty));
	}
	return I;
}

// One premultiplied colour (B, G, R, A, translucent) over Count pixels, eight at a time: runs
// that repeat the last destination take its result as it is. Returns how many pixels it did.
int32 BlendColorWide(const FTables& T, FColor* Dst, int32 Count, const uint32 Color[4], uint32& InOutLast, uint32& InOutLastOut)
{
	const int* ToSrgb = reinterpret_cast<const int*>(T.ToSrgb32);
	const __m256i S0 = _mm256_set1_epi32((int)Color[0]);
	const __m256i S1 = _mm256_set1_epi32((int)Color[1]);
	const __m256i S2 = _mm256_set1_epi32((int)Color[2]);
	const __m256i Inv = _mm256_set1_epi32((int)(65535u - Color[3]));
	const __m256i AlphaPart = _mm256_set1_epi32((int)(Color[3] * 255u + 32767u));
	__m256i Last = _mm256_set1_epi32((int)InOutLast);
	__m256i LastOut = _mm256_set1_epi32((int)InOutLastOut);
	int32 I = 0;
	for (; I + 8 <= Count; I += 8)
	{
		__m256i* Out = reinterpret_cast<__m256i*>(Dst + I);
		const __m256i D = _mm256_loadu_si256(Out);
		if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(D, Last)) == -1)
		{
			_mm256_storeu_si256(Out, LastOut);
			continue;
		}
		__m256i D0, D1, D2;
		DecodeThree(T, D, D0, D1, D2);
		const __m256i E0 = BlendChannelWide(ToSrgb, S0, D0, Inv);
		const __m256i E1 = BlendChannelWide(ToSrgb, S1, D1, Inv);
		const __m256i E2 = BlendChannelWide(ToSrgb, S2, D2, Inv);
		const __m256i X = _mm256_add_epi32(AlphaPart, _mm256_mullo_epi32(_mm256_srli_epi32(D, 24), Inv));
		const __m256i Coverage = _mm256_srli_epi32(_mm256_add_epi32(_mm256_add_epi32(X, _mm256_srli_epi32(X, 16)), _mm256_set1_epi32(1)), 16);
		const __m256i Word = _mm256_or_si256(_mm256_or_si256(E0, _mm256_slli_epi32(E1, 8)), _mm256_or_si256(_mm256_slli_epi32(E2, 16), _mm256_slli_epi32(Coverage, 24)));
		_mm256_storeu_si256(Out, Word);
		// The last pixel of the block is the best guess for the next one.
		Last = _mm256_permutevar8x32_epi32(D, _mm256_set1_epi32(7));
		LastOut = _mm256_permutevar8x32_epi32(Word, _mm256_set1_epi32(7));
	}
	InOutLast = (uint32)_mm256_extract_epi32(Last, 0);
	InOutLastOut = (uint32)_mm256_extract_epi32(LastOut, 0);
	return I;
}
