// The window's sources join this library as they are written.
namespace ovolan_app_placeholder {}
