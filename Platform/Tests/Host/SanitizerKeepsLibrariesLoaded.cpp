// A program that opens windows on the X server, built with AddressSanitizer, keeps every library
// it loads until it exits. The leak check runs at exit; a library unloaded before it takes its
// globals along, so whatever they still point at looks leaked, and the report cannot even name
// the library. The display stack does that: the GL driver behind the window's renderer is unloaded
// when the display closes, and what its one-time initialisation allocated turned into a "leak".
// With the driver still loaded its memory is reachable again, and a real leak in a library keeps
// a stack the suppressions file can match.
#if defined(__SANITIZE_ADDRESS__)
extern "C" int dlclose(void*)
{
	return 0;
}
#endif
