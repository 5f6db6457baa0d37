#pragma once
// The classic interface's fixed English texts in storage order, one entry
// each: TEXT(name, value) for a text of its own, and
// TRIPLE(stem, suffix, value, suffix, value, suffix, value) for a three-line
// message, whose lines are the texts stem##suffix. A value may copy or join
// texts listed above it, as g_texts[id::name]. text.h and text.cpp expand the
// list into the names, the array, the name table and the three-line messages.
// clang-format off
#define TVK_QUELLMARK_TEXT_LIST(TEXT, TRIPLE) \
    TEXT(members_object, "Members object") \
    TEXT(members_object_suffix, " (Members)") \
    TEXT(members_desc, "Login to a members' server to use this object.") \
    TEXT(swap_note_at_bank, "Swap this note at any bank for the equivalent item") \
    TEXT(take, "Take") \
    TEXT(drop, "Drop") \
    TEXT(hidden, "Hidden") \
    TEXT(ok, "Ok") \
    TEXT(select, "Select") \
    TEXT(continu, "Continue") \
    TEXT(discard, "Discard") \
    TEXT(null, "null") \
    TEXT(donotremember1, "Trust this device") \
    TEXT(donotremember2, "for 30 days: ") \
    TEXT(invalid_player_name, "Invalid player name.") \
    TEXT(you_cant_report_yourself, "You can't report yourself!") \
    TRIPLE(you_cant_report_staff_for_impersonation, 1, "Torvik staff will never ask for your password.", \
           2, "You can spot a Torvik moderator by the gold crown next to their name.", \
           3, "This player is a member of Torvik staff.") \
    TEXT(unable_to_send_snapshot_busy, "Unable to send abuse report - system busy.") \
    TEXT(you_already_sent_a_snapshot1, "You already sent a snapshot under 60 secs ago! Do not abuse this system!") \
    TEXT(you_already_sent_a_snapshot2, "Please wait before sending another report.") \
    TEXT(abuse_report_received, "Thank-you, your abuse report has been received.") \
    TEXT(invalid_name, "Invalid name.") \
    TEXT(ignore_list_full, "Your ignore list is full, max of 100 for free users, and 400 for members.") \
    TEXT(use_members_server_item, "You need to be on a members' server to use this item.") \
    TEXT(nothing_interesting_happens, "Nothing interesting happens.") \
    TEXT(i_cant_reach_that, "I can't reach that!") \
    TEXT(invalid_teleport, "You can't teleport from here.") \
    TEXT(use_members_server_coord, "You need to be on a members' server to go there.") \
    TEXT(unable_to_add_friend, "Unable to add friend - system busy.") \
    TEXT(unable_to_add_ignore, "Unable to add name - system busy.") \
    TEXT(unable_to_add_friend_exists, "Unable to add friend - unknown player.") \
    TEXT(unable_to_add_ignore_exists, "Unable to add name - unknown player.") \
    TEXT(unable_to_add_friend_self, "You can't add yourself to your own friend list.") \
    TEXT(unable_to_add_ignore_self, "You can't add yourself to your own ignore list.") \
    TEXT(unknown_friend_displayname_placeholder, "Friend") \
    TEXT(friendlist_full1, "Your friend list is full.") \
    TEXT(friendlist_full2, "Max of 100 for free users, and 400 for members.") \
    TEXT(unable_to_delete_friend, "Unable to delete friend - system busy.") \
    TEXT(unable_to_delete_ignore, "Unable to delete name - system busy.") \
    TEXT(unable_to_send_message_busy, "Unable to send message - system busy.") \
    TEXT(unable_to_send_message_unavailable1, "Unable to send message - player unavailable.") \
    TEXT(unable_to_send_message_unavailable2, "Unable to send message - player not online.") \
    TEXT(unable_to_send_message_password_a, "You appear to be telling someone your password - please don't!") \
    TEXT(unable_to_send_message_password_b, "Your message was not sent.") \
    TEXT(unable_to_send_message_quickchat, "Unable to send message - quick chat only.") \
    TEXT(unable_to_send_message_notfriend1, "Unable to send message - that player is not on your friend list.") \
    TEXT(unable_to_send_message_notfriend2, "Add them as a friend to send them messages.") \
    TEXT(snapshot_buffer_empty1, "Unable to send abuse report - no chat to report.") \
    TEXT(snapshot_buffer_empty2, "The player must have spoken recently.") \
    TEXT(namedialog_notfound, "No player of that name could be found.") \
    TEXT(no_name_playername, "#Player") \
    TEXT(chat_disabled, "Chat is disabled in this area.") \
    TEXT(unable_to_send_message_not_in_friendschat, "You are not currently in a chat-channel.") \
    TEXT(unable_to_send_message_friendschat_too_low_rank, "You do not have a high enough rank to talk in this channel.") \
    TEXT(unable_to_send_message_friendschat_error, "Unable to send message to the channel - system busy.") \
    TEXT(friend_chat_still_in_channel, "You are already in a chat-channel.") \
    TEXT(friend_chat_not_in_channel, "You are not in a chat-channel.") \
    TEXT(friend_chat_attempting_join, "Attempting to join chat-channel...") \
    TEXT(friend_chat_sending_leave_req, "Sending request to leave chat-channel...") \
    TEXT(friend_chat_join_in_progress, "Already attempting to join a chat-channel - please wait.") \
    TEXT(friend_chat_leave_in_progress, "Already attempting to leave a chat-channel - please wait.") \
    TEXT(friend_chat_invalid_name, "Invalid channel name.") \
    TEXT(friend_chat_not_available, "The chat-channel system is currently unavailable.") \
    TEXT(friend_chat_join_success_a, "Now talking in chat-channel ") \
    TEXT(friend_chat_join_success_b, "To talk, start each line of chat with the / symbol.") \
    TEXT(friend_chat_join_error, "Unable to join chat-channel - please try again later.") \
    TEXT(friend_chat_join_attackblocked, "You are temporarily blocked from joining channels - please try again later.") \
    TEXT(friend_chat_join_notexist, "The channel you tried to join does not exist.") \
    TEXT(friend_chat_join_roomfull, "The channel you tried to join is full.") \
    TEXT(friend_chat_join_lowrank, "You do not have a high enough rank to join this channel.") \
    TEXT(friend_chat_join_banned, "You are temporarily banned from this channel.") \
    TEXT(friend_chat_join_ignorelist, "You are on the channel owner's ignore list.") \
    TEXT(friend_chat_user_joined, " joined the channel.") \
    TEXT(friend_chat_user_left, " left the channel.") \
    TEXT(friend_chat_user_kicked, " was kicked from the channel.") \
    TEXT(friend_chat_leave_kicked, "You have been kicked from the channel.") \
    TEXT(friend_chat_leave_removed, "You have been removed from this channel.") \
    TEXT(friend_chat_leave_default, "You have left the channel.") \
    TEXT(friend_chat_enabled_a, "Your chat-channel is now enabled.") \
    TEXT(friend_chat_enabled_b, "Join your channel by clicking 'Join Chat' and typing: ") \
    TEXT(friend_chat_disabled, "Your chat-channel has now been disabled.") \
    TEXT(friend_chat_kick_low_rank, "You do not have a high enough rank to kick in this channel.") \
    TEXT(friend_chat_kick_user_higher, "You cannot kick a user of equal or higher rank.") \
    TEXT(friend_chat_kick_not_found, "That user is not in this channel.") \
    TEXT(friend_chat_kick_success, "Your request to kick/ban this user was successful.") \
    TEXT(friend_chat_kick_success_reset, "Your request to refresh this user's temporary ban was successful.") \
    TEXT(unable_to_send_message_clanchat_error, "Unable to send message to your clan - system busy.") \
    TEXT(unable_to_send_message_clanchat_too_low_rank, "You do not have a high enough rank to talk in your clan chat.") \
    TEXT(loading, "Loading - please wait.") \
    TEXT(conlost, "Connection lost") \
    TEXT(attempt_to_reestablish, "Please wait - attempting to reestablish") \
    TEXT(mainloadjc, "Reading server config...") \
    TEXT(mainload0, "Starting game engine...") \
    TEXT(mainload20, "Prepared visibility map") \
    TEXT(mainload30, "Connecting to update server") \
    TEXT(mainload40, "Checking for updates - ") \
    TEXT(mainload40b, "Loaded update list") \
    TEXT(mainload45, "Prepared sound engine") \
    TEXT(mainload50, "Loading fonts - ") \
    TEXT(mainload50b, "Loaded fonts") \
    TEXT(mainload60, "Loading title screen - ") \
    TEXT(mainload60b, "Loaded title screen") \
    TEXT(mainload70, "Loading config - ") \
    TEXT(mainload70b, "Loaded config") \
    TEXT(mainload80, "Loading sprites - ") \
    TEXT(mainload80b, "Loaded sprites") \
    TEXT(mainload85, "Loading game screen - ") \
    TEXT(mainload85b, "Loaded gamescreen") \
    TEXT(mainload90, "Loading textures - ") \
    TEXT(mainload90b, "Loaded textures") \
    TEXT(mainload110, "Loaded input handler") \
    TEXT(mainload120, "Loading wordpack - ") \
    TEXT(mainload120b, "Loaded wordpack") \
    TEXT(mainload130, "Loading interfaces - ") \
    TEXT(mainload130b, "Loaded interfaces") \
    TEXT(mainload140, "Loading world map - ") \
    TEXT(mainload140b, "Loaded world map") \
    TEXT(visitSupportPage, "Please visit the support page for assistance.") \
    TEXT(recoverAccount, "Recover Account") \
    TEXT(appealPage, "View Appeal Options") \
    TRIPLE(login_totp_length, _a, "", \
           _b, "Please enter a 6-digit PIN.", \
           _c, "") \
    TRIPLE(loginhop, _a, "You have only just left another world.", \
           _b, "Your profile will be transferred in:", \
           _c, " seconds.") \
    TRIPLE(loginm3, _a, "Connection timed out.", \
           _b, "Please try using a different world.", \
           _c, "") \
    TRIPLE(loginm2, _a, "", \
           _b, "Error connecting to server.", \
           _c, "") \
    TEXT(loading_badjavcfg, "Error connecting to server.") \
    TEXT(loading_nojavcfg, "Error connecting to server.<br>Please check your network connection and try again") \
    TRIPLE(loginm1, _a, "No response from server.", \
           _b, "Please try using a different world.", \
           _c, "") \
    TRIPLE(login3, _a, "", \
           _b, "Invalid username/email or password.", \
           _c, "") \
    TRIPLE(login4, _a, "Your account has been involved", \
           _b, "in serious rule breaking.", \
           _c, "") \
    TRIPLE(login5, _a, "Either your account is still logged in, or the last", \
           _b, "world you were using has become unavailable.", \
           _c, "Please try again later.") \
    TRIPLE(login6, _a, "Quellmark has been updated!", \
           _b, "Please restart the app.", \
           _c, "") \
    TRIPLE(login7, _a, "This world is full.", \
           _b, "Please use a different world.", \
           _c, "") \
    TRIPLE(login8, _a, "Unable to connect.", \
           _b, "Login server offline.", \
           _c, "") \
    TRIPLE(login9, _a, "Login limit exceeded.", \
           _b, "Too many connections from your address.", \
           _c, "") \
    TRIPLE(login10, _a, "Unable to connect.", \
           _b, "Bad session id.", \
           _c, "") \
    TRIPLE(login11, _a, "We suspect someone knows your password.", \
           _b, "Press 'change your password' on front page.", \
           _c, "") \
    TRIPLE(login12, _a, "You need a members account to login to this world.", \
           _b, "Please subscribe, or use a different world.", \
           _c, "") \
    TRIPLE(login13, _a, "Could not complete login.", \
           _b, "Please try using a different world.", \
           _c, "") \
    TRIPLE(login14, _a, "The server is being updated.", \
           _b, "Please wait 1 minute and try again.", \
           _c, "") \
    TRIPLE(login16, _a, "Too many login attempts.", \
           _b, "You can use the Torvik Launcher to continue playing.", \
           _c, "Press the button below to download it now.") \
    TRIPLE(login17, _a, "To access this free world, log into a", \
           _b, "members world and move your character", \
           _c, "to a non-members area.") \
    TRIPLE(login18, _a, "Your account has been locked due to", \
           _b, "suspicious activity.", \
           _c, "Please recover your account.") \
    TRIPLE(login19, _a, "This world is running a closed Beta.", \
           _b, "Sorry invited players only.", \
           _c, "Please use a different world.") \
    TRIPLE(login20, _a, "Invalid loginserver requested.", \
           _b, "Please try using a different world.", \
           _c, "") \
    TRIPLE(login22, _a, "You were disconnected from the server.", \
           _b, "Please try again.", \
           _c, "") \
    TRIPLE(login23, _a, "No reply from loginserver.", \
           _b, "Please wait 1 minute and try again.", \
           _c, "") \
    TRIPLE(login24, _a, "Error loading your profile.", \
           _b, "Please contact customer support.", \
           _c, "") \
    TRIPLE(login25, _a, "Unexpected loginserver response.", \
           _b, "Please try using a different world.", \
           _c, "") \
    TRIPLE(login26, _a, "This device's address has been blocked", \
           _b, "as it was used to break our rules.", \
           _c, "") \
    TRIPLE(login27, _a, "", \
           _b, "Service unavailable.", \
           _c, "") \
    TRIPLE(login28, _a, "", \
           _b, "Please enter your username/email address.", \
           _c, "") \
    TRIPLE(login29, _a, "", \
           _b, "Please enter your password.", \
           _c, "") \
    TRIPLE(login31, _a, "Your account must have a displayname set", \
           _b, "in order to play the game.  Please set it", \
           _c, "via the website, or the main game.") \
    TRIPLE(login32, _a, "The unpaid balance on your account needs", \
           _b, "to be resolved before you can play.", \
           _c, g_texts[id::visitSupportPage]) \
    TRIPLE(login37, _a, "Your account is currently inaccessible.", \
           _b, "Please try again in a few minutes.", \
           _c, "") \
    TRIPLE(login38, _a, "You need to vote to play!", \
           _b, "Visit www.quellmark.example/vote to cast your vote", \
           _c, "and then come back here!") \
    TRIPLE(login55, _a, "Sorry, but your account is not eligible to play.", \
           _b, "For more information, please take a look at", \
           _c, "our terms and conditions.") \
    TEXT(login55_terms, "Terms & Conditions") \
    TRIPLE(login56, _a, "Enter the 6-digit code generated by your", \
           _b, "authenticator app.", \
           _c, "") \
    TRIPLE(login57, _a, "The code you entered was incorrect.", \
           _b, "Please try again.", \
           _c, "") \
    TRIPLE(login62, _a, "Login attempt timed out.", \
           _b, "Please try again.", \
           _c, "") \
    TRIPLE(login63, _a, "You were signed out.", \
           _b, "Please sign in again.", \
           _c, "") \
    TRIPLE(login65, _a, "Failed to login.", \
           _b, "Please try again.", \
           _c, "") \
    TRIPLE(login66, _a, "Veldmoor has been updated!", \
           _b, "Please update the app.", \
           _c, "") \
    TEXT(update_app_button, "Update App") \
    TRIPLE(loginmis, _a, "Unexpected server response", \
           _b, "Please try using a different world.", \
           _c, "") \
    TRIPLE(loginTokenCancelled, _a, "Your sign-in attempt was cancelled.", \
           _b, "Please try again.", \
           _c, "") \
    TRIPLE(loginDevFileNotFound, _a, "Dev credentials not found.", \
           _b, "Try logging in manually.", \
           _c, "") \
    TEXT(snapshot_pleaseclose1, "Please close the interface you have open") \
    TEXT(snapshot_pleaseclose2, "before using 'Report Abuse'.") \
    TEXT(systemupdate, "System update in: ") \
    TEXT(tradereq, "wishes to trade with you.") \
    TEXT(duelreq, "wishes to duel with you.") \
    TEXT(friendlogin, " has logged in.") \
    TEXT(friendlogout, " has logged out.") \
    TEXT(unabletofind, "Unable to find ") \
    TEXT(entermessage, "Enter message to send to ") \
    TEXT(use, "Use") \
    TEXT(examine, "Examine") \
    TEXT(attack, "Attack") \
    TEXT(chooseoption, "Choose Option") \
    TEXT(moreoptions, " more options") \
    TEXT(walkhere, "Walk here") \
    TEXT(toggletilemark, "Toggle mark") \
    TEXT(level, "level-") \
    TEXT(skill, "skill-") \
    TEXT(pleasewait, "Please wait...") \
    TEXT(close, "Close") \
    TEXT(world_transfer_pending, "Please wait - your profile is being transferred.") \
    TEXT(miniseperator, " ") \
    TEXT(million, "M") \
    TEXT(million_short, "M") \
    TEXT(thousand, "K") \
    TEXT(thousand_short, "K") \
    TEXT(friend_loading, "Loading friend list") \
    TEXT(ignore_loading, "Loading ignore list") \
    TEXT(friend_connecting, "Connecting to friend server") \
    TEXT(friend_connecting2, "Please wait...") \
    TEXT(friend_connecting3, "Connecting to friend server...") \
    TEXT(offline, "Offline") \
    TEXT(world, "World") \
    TEXT(classicworld, "Classic") \
    TEXT(remove, "Remove") \
    TEXT(message, "Message") \
    TEXT(reportabuse, "Report abuse") \
    TEXT(addignore, "Add ignore") \
    TEXT(addfriend, "Add friend") \
    TEXT(accepttrade, "Accept trade") \
    TEXT(acceptchal, "Accept challenge") \
    TEXT(enterfriend_add, "Enter name of friend to add to list") \
    TEXT(enterfriend_del, "Enter name of friend to delete from list") \
    TEXT(enterignore_add, "Enter name of player to add to list") \
    TEXT(enterignore_del, "Enter name of player to delete from list") \
    TEXT(muteon, "Moderator option: Mute player for 48 hours: <lt>ON<gt>") \
    TEXT(muteoff, "Moderator option: Mute player for 48 hours: <lt>OFF<gt>") \
    TEXT(enteramount, "Enter amount:") \
    TEXT(entername, "Enter name:") \
    TEXT(enterobjectname, "Enter object name:") \
    TEXT(noobjectfound, "No matching objects found, please shorten search") \
    TEXT(clicktocontinue, "Click here to continue") \
    TEXT(from, "From") \
    TEXT(to, "To") \
    TEXT(friendlistfull, "Your friend list is full. Max of 100 for free users, and 400 for members") \
    TEXT(friendlistdupe, " is already on your friend list") \
    TEXT(ignorelistfull, "Your ignore list is full. Max of 100 for free users, and 400 for members") \
    TEXT(ignorelistdupe, " is already on your ignore list") \
    TEXT(friendcantaddself, "You can't add yourself to your own friend list") \
    TEXT(ignorecantaddself, "You can't add yourself to your own ignore list") \
    TEXT(friendlist_timed_save, "Changes will take effect on your clan in the next 60 seconds.") \
    TEXT(removeignore1, "Please remove ") \
    TEXT(removeignore2, " from your ignore list first") \
    TEXT(removefriend1, "Please remove ") \
    TEXT(removefriend2, " from your friend list first") \
    TEXT(chatcol0, "yellow:") \
    TEXT(chatcol1, "red:") \
    TEXT(chatcol2, "green:") \
    TEXT(chatcol3, "cyan:") \
    TEXT(chatcol4, "purple:") \
    TEXT(chatcol5, "white:") \
    TEXT(chatcol6, "flash1:") \
    TEXT(chatcol7, "flash2:") \
    TEXT(chatcol8, "flash3:") \
    TEXT(chatcol9, "glow1:") \
    TEXT(chatcol10, "glow2:") \
    TRIPLE(chatcol1, 1, "glow3:", \
           2, "rainbow:", \
           3, "pattern") \
    TEXT(chateffect1, "wave:") \
    TEXT(chateffect2, "wave2:") \
    TEXT(chateffect3, "shake:") \
    TEXT(chateffect4, "scroll:") \
    TEXT(chateffect5, "slide:") \
    TEXT(publicchat, "chat") \
    TEXT(privatechat, "Private chat") \
    TEXT(tradechat, "Trade/compete") \
    TEXT(toggle_on, "On") \
    TEXT(toggle_friends, "Friends") \
    TEXT(toggle_off, "Off") \
    TEXT(toggle_hide, "Hide") \
    TEXT(loading_title, "Quellmark is loading - please wait...") \
    TRIPLE(pleaselogin, 1, "", \
           2, "Enter your Quellmark login details.", \
           3, "") \
    TEXT(login_warning_title, "Warning!") \
    TRIPLE(login_warning_pvp, 1, "This is a <col=ff0000>PvP<col=ffffff> world.", \
           2, "Other players can attack you almost anywhere", \
           3, "and you may lose items when you die.") \
    TRIPLE(login_warning_high_risk, 1, "This is a <col=ffff00>High Risk<col=ffffff> world.", \
           2, "Protect Item will not work here.", \
           3, "You will lose all of your items when you die.") \
    TRIPLE(login_warning_high_risk_pvp, 1, "This is a <col=ffff00>High Risk <col=ff0000>PvP<col=ffffff> world.", \
           2, "Other players can attack you and Protect Item will not work.", \
           3, "You will lose all of your items when you die.") \
    TRIPLE(login_notification_nosave, 1, "This is a <col=00ffff>Beta<col=ffffff> world.", \
           2, "Progress made on this world will not be saved.", \
           3, "") \
    TEXT(login_enter_pin_title, "Authenticator") \
    TEXT(login_cant_log_in, "<u=ff>Can't Log In?</u>") \
    TRIPLE(connecting, 1, "", \
           2, "Connecting to server...", \
           3, "") \
    TRIPLE(pending_transactions, 1, "You have purchases that have not been applied", \
           2, "to an account yet.", \
           3, "Apply them to %s?") \
    TEXT(pending_transactions3_default, "Apply them to current account?") \
    TRIPLE(applying_pending, 1, "", \
           2, "Applying your purchases...", \
           3, "") \
    TRIPLE(applying_pending_success, 1, "", \
           2, "Your purchases have been applied.", \
           3, "") \
    TRIPLE(applying_pending_failed, 1, "Your purchases could not be applied.", \
           2, "Please try again later.", \
           3, "") \
    TEXT(apply, "Apply") \
    TEXT(retry, "Retry") \
    TEXT(later, "Later") \
    TRIPLE(gamecenter, 1, "", \
           2, "Connecting to Game Center...", \
           3, "") \
    TRIPLE(gamecenterDisabled, 1, "Game Center is not signed in.", \
           2, "Please sign in to Game Center", \
           3, "in your device's settings.") \
    TRIPLE(gamecenterAccessError, 1, "", \
           2, "Unable to access Game Center.", \
           3, "") \
    TRIPLE(gamecenterUnderage, 1, "Sorry, but your account is not eligible to play.", \
           2, g_texts[id::login55_b], \
           3, g_texts[id::login55_c]) \
    TRIPLE(googlelogin, 1, "", \
           2, "Connecting to Google Play...", \
           3, "") \
    TRIPLE(torvikWeblogin, 1, "Connecting to Torvik...", \
           2, "Please finish signing in in your browser.", \
           3, "") \
    TRIPLE(steamlogin, 1, "", \
           2, "Connecting to Steam...", \
           3, "") \
    TEXT(steamAccountCheck1, "Checking your Steam account...") \
    TEXT(steamLink1, "Link your Steam account") \
    TEXT(steamLink2, "Have you played Veldmoor or Quellmark before?") \
    TEXT(steamLinkYesButton, "Yes") \
    TEXT(steamLinkNoButton, "No") \
    TEXT(steamLinkYesCaption, "Sign in to your existing account to link it with Steam.") \
    TEXT(steamLinkNoCaption, "Create a new account linked with Steam.") \
    TEXT(steamLinkConfirmCaption, "Only one account can currently be associated with Steam. If you proceed, " \
         "you will not be able to log-in via Steam with any other existing accounts.") \
    TRIPLE(steamloginAccessError, 1, "", \
           2, "Unable to access Steam.", \
           3, "") \
    TRIPLE(steamRequired, 1, "", \
           2, "Steam must be running to play.", \
           3, "") \
    TRIPLE(googleloginAccessError, 1, "", \
           2, "Unable to access Google Play.", \
           3, "") \
    TRIPLE(open_store, 1, "", \
           2, "Opening the store...", \
           3, "") \
    TRIPLE(server_rebooted, 1, "The game servers are currently being updated.", \
           2, "Please wait a few minutes", \
           3, "and then try again.") \
    TRIPLE(server_logoff, 1, "", \
           2, "You have been logged out.", \
           3, "") \
    TEXT(usernameprompt, "Login: ") \
    TEXT(passwordprompt, "Password: ") \
    TEXT(pinprompt, "PIN: ") \
    TEXT(welcometoveldmoor, "Welcome to Quellmark") \
    TEXT(newuser, "New User") \
    TEXT(existinguser, "Existing User") \
    TEXT(loginGameCenter, "Sign in with Game Center") \
    TEXT(loginGooglePlay, "Sign in with Google Play") \
    TEXT(loginSteam, "Sign in with Steam") \
    TEXT(loginVdAccount, "Sign in with Email / Username") \
    TEXT(createAccount, "Create Account") \
    TEXT(login, "Login") \
    TEXT(logoutSSO, "Sign Out") \
    TEXT(cancel, "Cancel") \
    TEXT(rememberUsername, "Remember username") \
    TEXT(hideUsername, "Hide username") \
    TEXT(fullscreen, "Fullscreen") \
    TRIPLE(invalidusername, _a, "Invalid username or password.", \
           _b, "If you have upgraded to a Torvik Account, you", \
           _c, "need to log in using the <u=ffd200><col=ffd200>Torvik Launcher</col></u> instead.") \
    TEXT(tryagain, "Try again") \
    TEXT(forgotpassword, "Forgotten your password?") \
    TEXT(forgotpasswordtitle, "Forgotten your Quellmark password?") \
    TEXT(recoverprompt, "Username/email: ") \
    TEXT(recover, "Recover") \
    TEXT(back, "Back") \
    TEXT(loginhelp_password, "<col=ffffff>Can't login? Click Here.") \
    TEXT(loginhelp_other, "<col=ffffff>Other problems? Click Here.") \
    TEXT(loginhelp_generic, "<col=ffffff>Need help? Click Here.") \
    TRIPLE(redirect, 1, "", \
           2, "Page has opened in the browser.", \
           3, "") \
    TRIPLE(account_appeal_login, _a, "Please enter your Quellmark username", \
           _b, "or email address. Please note your Veldmoor", \
           _c, "progress is not transferred to Quellmark.") \
    TRIPLE(accountappeal_m2, _a, g_texts[id::redirect1], \
           _b, g_texts[id::redirect2], \
           _c, g_texts[id::redirect3]) \
    TRIPLE(accountappeal_m3, _a, "", \
           _b, "Your appeal has been sent.", \
           _c, "") \
    TRIPLE(accountappeal_m4, _a, "Your appeal could not be sent.", \
           _b, "Please try again later.", \
           _c, "") \
    TRIPLE(accountappeal_m5, _a, "No account was found for those details.", \
           _b, "Please check what you entered", \
           _c, "and try again.") \
    TRIPLE(accountappeal_m6, _a, "", \
           _b, "Too many appeal attempts.", \
           _c, "") \
    TRIPLE(accountappeal_m7, _a, "If your Quellmark account was", \
           _b, "created after 24th November 2010, please use your", \
           _c, "Quellmark username instead.") \
    TRIPLE(dateOfBirthNotSet, 1, "", \
           2, "Your date of birth has not been set.", \
           3, "") \
    TEXT(setDateOfBirth, "Set Date of Birth") \
    TRIPLE(dateOfBirthPending, 1, "", \
           2, "Your date of birth is being checked.", \
           3, "") \
    TRIPLE(dobPrompt, 1, "", \
           2, "Please enter your date of birth (DD/MM/YYYY)", \
           3, "") \
    TRIPLE(updatingDob, 1, "", \
           2, "Updating your date of birth...", \
           3, "") \
    TRIPLE(dobGenericError, 1, "Your date of birth could not be saved.", \
           2, "Please try again later. If the problem ", \
           3, "persists, please contact support.") \
    TRIPLE(dobDateFormatError, 1, "Date not valid.", \
           2, "Please ensure date follows the format", \
           3, " DD/MM/YYYY and is after 01/01/1900.") \
    TRIPLE(dobDateCharactersMissingError, 1, "Date not valid.", \
           2, "Please ensure all characters are populated.", \
           3, "in the format DD/MM/YYYY.") \
    TRIPLE(dobPlayerNotOldEnoughError, 1, "You are not old enough to play.", \
           2, "Please refer to our privacy policy for", \
           3, "more information.") \
    TEXT(selectaworld, "Select a world") \
    TEXT(membersonlyworld, "Members only world") \
    TEXT(freeworld, "Free world") \
    TEXT(sl_world, "World") \
    TEXT(sl_players, "Players") \
    TEXT(sl_location, "Location") \
    TEXT(sl_type, "Type") \
    TEXT(offlineworld, "OFF") \
    TEXT(fullworld, "FULL") \
    TEXT(loadingdotdotdot, "Loading...") \
    TEXT(clicktoswitch, "Click to switch") \
    TEXT(setDefaultWorld, "Set as default world?") \
    TEXT(currentDefaultWorld, "Current default world is ") \
    TEXT(noDefaultWorld, "No default world is set") \
    TEXT(copyright, "Copyright \xC2""\xA9"" 1999 - %d Torvik Ltd.") \
    TEXT(termsAndConditions, "Terms and Conditions") \
    TEXT(privacyPolicy, "Privacy Policy") \
    TEXT(softwareLicenceMobile, "Software Licence") \
    TEXT(gameSubjectToMobile, std::string("Use of this game is subject to our <col=ffd200>") + \
         g_texts[id::termsAndConditions] + "</col>, <col=ffd200>" + g_texts[id::privacyPolicy] + \
         "</col> and <col=ffd200>" + g_texts[id::softwareLicenceMobile] + "</col>.") \
    TEXT(gameSubjectToDesktop, std::string("Use of this game is subject to our <col=ffd200>") + \
         g_texts[id::termsAndConditions] + "</col> and <col=ffd200>" + g_texts[id::privacyPolicy] + \
         "</col>.") \
    TEXT(clicktoswitch_mobile, "Tap to switch") \
    TEXT(termsAndPrivacy1, "Before using this app, please read and accept our") \
    TEXT(termsAndPrivacy2, "<col=ffd200>terms of use</col>, <col=ffd200>privacy policy</col>, " \
         "and <col=ffd200>end user licence</col>") \
    TEXT(termsAndPrivacy3, "<col=ffd200>agreement (EULA)</col>.") \
    TEXT(termsAndPrivacy4, "before you continue.") \
    TEXT(termsAndPrivacyDeclined1, "You must accept the terms to play.") \
    TEXT(termsAndPrivacyDeclined2, "Press Back, then Accept to continue.") \
    TEXT(termsAndConditionsUrl, "https://www.torvik.example/terms") \
    TEXT(privacyPolicyUrl, "https://www.torvik.example/terms/privacy") \
    TEXT(eulaUrl, "https://www.torvik.example/en-GB/legal/eula-veldmoor-quellmark") \
    TEXT(iosDataDownloadPrompt1, "Additional data (less than 100MB) will be") \
    TEXT(iosDataDownloadPrompt2, "downloaded now.") \
    TEXT(iosDataDownloadPrompt3, "A Wi-Fi connection is recommended.") \
    TEXT(iosDataDownloadPrompt4, "Download now?") \
    TEXT(accept, "Accept") \
    TEXT(decline, "Decline") \
    TEXT(downloadLauncher, "Download Launcher") \
    TEXT(torvikLauncherUrl, "https://www.quellmark.example/launcher") \
    TEXT(cantLoginArticleUrl, "https://support.torvik.example/hc/en-gb/articles/360001552065")
// clang-format on
