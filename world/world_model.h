#ifndef ZUNT_WORLD_WORLD_MODEL_H
#define ZUNT_WORLD_WORLD_MODEL_H

// Clears the world model in its order: open containers and trade offers, creatures, player
// state, inventory, map (tiles, texts and missiles). Run when the game server closes the
// connection.
void clearWorldModel();

// The clear of a new game: clearWorldModel, then the VIP list, so no friend of an earlier
// login is shown. Run when the game server confirms the login.
void clearWorldModelForNewGame();

#endif
