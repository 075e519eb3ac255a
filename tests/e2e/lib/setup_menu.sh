# Sourced after tmux_session.sh by the scripts that drive the setup program's menu.

# With the Edit menu's news item highlighted: open it and answer its question with the
# page wanted. The editor window follows once the page has been read.
open_news_page() { # page number
  wait_for 'Edit the texts for the news-screen(s)'
  send Enter
  wait_for '[Question]'
  type_text "$1"
  send Enter
}
