package io.github.ricochetrink;

import org.libsdl.app.SDLActivity;

/** SDL's activity, loading the libraries the game links with; the game itself is libmain.so. */
public class RicochetRinkActivity extends SDLActivity {
    @Override
    protected String[] getLibraries() {
        return new String[] {"SDL2", "SDL2_image", "SDL2_mixer", "SDL2_ttf", "main"};
    }
}
