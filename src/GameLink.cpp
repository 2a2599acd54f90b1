// Keeps the game library non-empty while it grows; every source of src/ is linked whole so that the
// game's types register themselves.
namespace game_link {
int anchor = 0;
}
