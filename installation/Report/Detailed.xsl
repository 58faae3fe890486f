<?xml version="1.0" encoding="utf-8"?>
<!--
  The detailed report: every setting of a profile, channel by channel.

  The program fills in before the transformation: "$#SPLITTER" and the "#."
  of number patterns become the user's decimal separator, and the four range
  variables below are pointed at the profile's common limits. After it, every
  "$#" word is put into the user's language, the channel code numbers have
  already become their texts, and the row marker opens a table row.
  The profile is addressed without a namespace.
-->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
<xsl:output method="html" encoding="utf-8" indent="yes"/>
<xsl:decimal-format decimal-separator="$#SPLITTER" grouping-separator="'"/>

<xsl:variable name="rx_freq_start" select="/TarnProfile/limit/@rx_start_freq"/>
<xsl:variable name="rx_freq_end" select="/TarnProfile/limit/@rx_end_freq"/>
<xsl:variable name="tx_freq_start" select="/TarnProfile/limit/@tx_start_freq"/>
<xsl:variable name="tx_freq_end" select="/TarnProfile/limit/@tx_end_freq"/>

<xsl:variable name="limit" select="/TarnProfile/limit"/>
<xsl:variable name="setting" select="/TarnProfile/setting"/>
<xsl:variable name="display" select="translate(substring(/TarnProfile/factory_setting/@model, 3, 1), 'd', 'D') = 'D'"/>
<xsl:variable name="repeaterModel" select="boolean($setting/@rep_id_mode)"/>
<xsl:variable name="scanColumns" select="4"/>

<!-- Hz as MHz with six decimals -->
<xsl:template name="mhz">
  <xsl:param name="hz"/>
  <xsl:value-of select="format-number($hz div 1000000, '#.000000')"/>
</xsl:template>

<!-- A DPL code as the radio's user knows it: three octal digits (15 -> 017) -->
<xsl:template name="dpl">
  <xsl:param name="code"/>
  <xsl:variable name="digits"><xsl:call-template name="octal"><xsl:with-param name="n" select="$code"/></xsl:call-template></xsl:variable>
  <xsl:value-of select="concat(substring('000', string-length($digits) + 1), $digits)"/>
</xsl:template>

<xsl:template name="octal">
  <xsl:param name="n"/>
  <xsl:if test="$n &gt;= 8"><xsl:call-template name="octal"><xsl:with-param name="n" select="floor($n div 8)"/></xsl:call-template></xsl:if>
  <xsl:value-of select="$n mod 8"/>
</xsl:template>

<xsl:template name="onoff">
  <xsl:param name="value"/>
  <xsl:choose>
    <xsl:when test="$value = '1' or $value = 'true'">$#ON</xsl:when>
    <xsl:otherwise>$#OFF</xsl:otherwise>
  </xsl:choose>
</xsl:template>

<xsl:template name="level">
  <xsl:param name="value"/>
  <xsl:choose>
    <xsl:when test="$value = 0">$#Low</xsl:when>
    <xsl:when test="$value = 1">$#Medium</xsl:when>
    <xsl:when test="$value = 2">$#High</xsl:when>
    <xsl:when test="$value = 3">$#OFF</xsl:when>
    <xsl:otherwise><xsl:value-of select="$value"/></xsl:otherwise>
  </xsl:choose>
</xsl:template>

<xsl:template name="button">
  <xsl:param name="code"/>
  <xsl:choose>
    <xsl:when test="$code = 0">$#No Operation</xsl:when>
    <xsl:when test="$code = 3">$#Call Tone</xsl:when>
    <xsl:when test="$code = 4">$#Scan/Nuisance Channel Delete</xsl:when>
    <xsl:when test="$code = 5">$#Repeater/Talkaround</xsl:when>
    <xsl:when test="$code = 7">$#Monitor</xsl:when>
    <xsl:when test="$code = 9">$#Preset 1</xsl:when>
    <xsl:when test="$code = 10">$#Preset 2</xsl:when>
    <xsl:when test="$code = 11">$#Tx Power Selection</xsl:when>
    <xsl:when test="$code = 12">$#Scramble</xsl:when>
    <xsl:when test="$code = 13">$#Backlight</xsl:when>
    <xsl:otherwise><xsl:value-of select="$code"/></xsl:otherwise>
  </xsl:choose>
</xsl:template>

<!-- A frequency of the table by its index, "461.025000 (1)", or "None" -->
<xsl:template name="frequency">
  <xsl:param name="index"/>
  <xsl:param name="low"/>
  <xsl:param name="high"/>
  <xsl:variable name="f" select="/TarnProfile/frequencies/frequency[position() = $index + 1]"/>
  <xsl:choose>
    <xsl:when test="$f">
      <xsl:call-template name="mhz"><xsl:with-param name="hz" select="$f/@freq"/></xsl:call-template>
      <xsl:text> (</xsl:text><xsl:value-of select="$index + 1"/><xsl:text>)</xsl:text>
      <xsl:if test="$f/@freq &lt; $low or $f/@freq &gt; $high"> <span class="Warn">$#Out of range</span></xsl:if>
    </xsl:when>
    <xsl:otherwise>$#None</xsl:otherwise>
  </xsl:choose>
</xsl:template>

<xsl:template name="code">
  <xsl:param name="text"/>
  <xsl:choose>
    <xsl:when test="$text = '0'">$#No PL/DPL code</xsl:when>
    <xsl:otherwise><xsl:value-of select="$text"/></xsl:otherwise>
  </xsl:choose>
</xsl:template>

<xsl:template name="row">
  <xsl:param name="label"/>
  <xsl:param name="value"/>
  <tr><td class="ItemName"><xsl:copy-of select="$label"/></td><td class="ItemVal"><xsl:copy-of select="$value"/></td></tr>
</xsl:template>

<xsl:template match="/">
<html>
<head>
<title>$#Detailed Report</title>
<style type="text/css">
  body { font-family: Arial, Helvetica, sans-serif; font-size: 9pt; color: #1b1b1b; margin: 0; }
  h1 { font-size: 15pt; color: #123a63; border-bottom: 2px solid #123a63; padding-bottom: 3px; margin: 0 0 8px 0; }
  h2 { font-size: 11pt; color: #ffffff; background: #123a63; padding: 3px 6px; margin: 14px 0 4px 0; }
  table.std { border-collapse: collapse; width: 100%; }
  table.std td, table.std th { border: 1px solid #b8c4d0; padding: 2px 5px; vertical-align: top; }
  table.std th { background: #dde6ef; text-align: left; font-weight: bold; }
  td.ItemName { width: 40%; background: #f2f5f8; }
  td.ItemVal { }
  tr.Disabled td { color: #8a8a8a; }
  span.Warn { color: #b00020; font-weight: bold; }
  table.Channels td, table.Channels th { font-size: 7.5pt; padding: 1px 3px; }
  td.Freq { white-space: nowrap; }
  p.Gap { margin: 0; font-size: 4pt; }
</style>
</head>
<body>
<h1>$#Detailed Report</h1>
<xsl:apply-templates select="/TarnProfile"/>
</body>
</html>
</xsl:template>

<xsl:template match="TarnProfile">
  <xsl:variable name="fs" select="factory_setting"/>

  <h2>$#Radio Information</h2>
  <table class="std">
    <xsl:call-template name="row"><xsl:with-param name="label">$#Regional Code</xsl:with-param>
      <xsl:with-param name="value"><xsl:value-of select="substring($fs/@model, string-length($fs/@model) - 1)"/></xsl:with-param></xsl:call-template>
    <xsl:call-template name="row"><xsl:with-param name="label">$#Serial Number</xsl:with-param>
      <xsl:with-param name="value"><xsl:value-of select="$fs/@serial"/></xsl:with-param></xsl:call-template>
    <xsl:call-template name="row"><xsl:with-param name="label">$#Firmware Version</xsl:with-param>
      <xsl:with-param name="value"><xsl:value-of select="concat($fs/@firmware_phase, format-number($fs/@firmware_version, '00'), '.', format-number($fs/@firmware_revision, '00'))"/></xsl:with-param></xsl:call-template>
    <xsl:call-template name="row"><xsl:with-param name="label">$#Codeplug Version</xsl:with-param>
      <xsl:with-param name="value"><xsl:value-of select="concat($fs/@codeplug_phase, format-number($fs/@codeplug_version, '00'), '.', format-number($fs/@codeplug_dev_version, '00'))"/></xsl:with-param></xsl:call-template>
    <xsl:call-template name="row"><xsl:with-param name="label">$#Rx Frequency Range (MHz)</xsl:with-param>
      <xsl:with-param name="value">
        <xsl:call-template name="mhz"><xsl:with-param name="hz" select="$rx_freq_start"/></xsl:call-template> - <xsl:call-template name="mhz"><xsl:with-param name="hz" select="$rx_freq_end"/></xsl:call-template>
      </xsl:with-param></xsl:call-template>
    <xsl:call-template name="row"><xsl:with-param name="label">$#Tx Frequency Range (MHz)</xsl:with-param>
      <xsl:with-param name="value">
        <xsl:call-template name="mhz"><xsl:with-param name="hz" select="$tx_freq_start"/></xsl:call-template> - <xsl:call-template name="mhz"><xsl:with-param name="hz" select="$tx_freq_end"/></xsl:call-template>
      </xsl:with-param></xsl:call-template>
    <xsl:call-template name="row"><xsl:with-param name="label">$#Maximum Channel</xsl:with-param>
      <xsl:with-param name="value"><xsl:value-of select="$limit/@maxChannels"/></xsl:with-param></xsl:call-template>
  </table>

  <h2>$#General Settings</h2>
  <table class="std">
    <xsl:call-template name="row"><xsl:with-param name="label">$#Power Up Text</xsl:with-param>
      <xsl:with-param name="value"><xsl:value-of select="$setting/@powerupString"/></xsl:with-param></xsl:call-template>
    <xsl:call-template name="row"><xsl:with-param name="label">$#Disable All LEDs</xsl:with-param>
      <xsl:with-param name="value"><xsl:call-template name="onoff"><xsl:with-param name="value" select="$setting/@disableLED"/></xsl:call-template></xsl:with-param></xsl:call-template>
    <xsl:call-template name="row"><xsl:with-param name="label">$#Disable Restore Factory Default</xsl:with-param>
      <xsl:with-param name="value"><xsl:call-template name="onoff"><xsl:with-param name="value" select="$setting/@disableRestoreFactoryDefault"/></xsl:call-template></xsl:with-param></xsl:call-template>
    <xsl:call-template name="row"><xsl:with-param name="label">$#Enable Programming Mode</xsl:with-param>
      <xsl:with-param name="value"><xsl:call-template name="onoff"><xsl:with-param name="value" select="$limit/@programming_mode_enabled"/></xsl:call-template></xsl:with-param></xsl:call-template>
    <xsl:if test="$limit/@disable_battery_save_feature = '0'">
      <xsl:call-template name="row"><xsl:with-param name="label">$#Disable Battery Save</xsl:with-param>
        <xsl:with-param name="value"><xsl:call-template name="onoff"><xsl:with-param name="value" select="$setting/@disableBatterySave"/></xsl:call-template></xsl:with-param></xsl:call-template>
    </xsl:if>
    <xsl:call-template name="row"><xsl:with-param name="label">$#Back Light (Sec.)</xsl:with-param>
      <xsl:with-param name="value"><xsl:choose>
        <xsl:when test="$setting/@backlight_enabled = '1'"><xsl:value-of select="$setting/@backlight_timeout"/></xsl:when>
        <xsl:otherwise>$#OFF</xsl:otherwise></xsl:choose></xsl:with-param></xsl:call-template>
    <xsl:if test="$limit/@disable_time_out_timer = '0'">
      <xsl:call-template name="row"><xsl:with-param name="label">$#Transmit Timeout Timer (Sec.)</xsl:with-param>
        <xsl:with-param name="value"><xsl:value-of select="$setting/@timeoutTimer"/></xsl:with-param></xsl:call-template>
    </xsl:if>
    <xsl:if test="$limit/@enable_reverse_burst = '1'">
      <xsl:call-template name="row"><xsl:with-param name="label">$#PL Reverse Burst</xsl:with-param>
        <xsl:with-param name="value"><xsl:call-template name="onoff"><xsl:with-param name="value" select="$setting/@reverseBurst"/></xsl:call-template></xsl:with-param></xsl:call-template>
    </xsl:if>
    <xsl:call-template name="row"><xsl:with-param name="label">$#Alternate Battery Selection</xsl:with-param>
      <xsl:with-param name="value"><xsl:choose>
        <xsl:when test="$setting/@batteryType = '1'">$#Nickel/LiIon</xsl:when>
        <xsl:otherwise>$#Alkaline</xsl:otherwise></xsl:choose></xsl:with-param></xsl:call-template>
    <xsl:if test="$limit/@disable_keypad_lock_feature = '0'">
      <xsl:call-template name="row"><xsl:with-param name="label">$#Keypad Lock</xsl:with-param>
        <xsl:with-param name="value"><xsl:call-template name="onoff"><xsl:with-param name="value" select="$setting/@keypadLock"/></xsl:call-template></xsl:with-param></xsl:call-template>
    </xsl:if>
    <xsl:call-template name="row"><xsl:with-param name="label">$#Call Tone</xsl:with-param>
      <xsl:with-param name="value"><xsl:value-of select="$setting/@callTone + 1"/></xsl:with-param></xsl:call-template>
    <xsl:if test="$limit/@disable_scramble_feature = '0'">
      <xsl:call-template name="row"><xsl:with-param name="label">$#Scramble Button</xsl:with-param>
        <xsl:with-param name="value"><xsl:choose>
          <xsl:when test="$setting/@disableSelectableScramble = '1'">$#Disable</xsl:when>
          <xsl:otherwise>$#Selectable</xsl:otherwise></xsl:choose></xsl:with-param></xsl:call-template>
    </xsl:if>
    <xsl:if test="$repeaterModel">
      <xsl:call-template name="row"><xsl:with-param name="label">$#Repeater Station ID</xsl:with-param>
        <xsl:with-param name="value"><xsl:value-of select="$setting/@stationID"/></xsl:with-param></xsl:call-template>
      <xsl:call-template name="row"><xsl:with-param name="label">$#Repeater ID Mode</xsl:with-param>
        <xsl:with-param name="value"><xsl:choose>
          <xsl:when test="$setting/@rep_id_mode = 1">$#15</xsl:when>
          <xsl:when test="$setting/@rep_id_mode = 2">$#30</xsl:when>
          <xsl:when test="$setting/@rep_id_mode = 3">$#After conversation</xsl:when>
          <xsl:otherwise>$#Disable</xsl:otherwise></xsl:choose></xsl:with-param></xsl:call-template>
      <xsl:call-template name="row"><xsl:with-param name="label">$#Tx Hangtime (Sec.)</xsl:with-param>
        <xsl:with-param name="value"><xsl:value-of select="$setting/@rep_hangtime"/></xsl:with-param></xsl:call-template>
      <xsl:call-template name="row"><xsl:with-param name="label">$#Tx Low Battery (Min.)</xsl:with-param>
        <xsl:with-param name="value"><xsl:value-of select="$setting/@low_battery_tx"/></xsl:with-param></xsl:call-template>
      <xsl:call-template name="row"><xsl:with-param name="label">$#On Battery Alert Tone</xsl:with-param>
        <xsl:with-param name="value"><xsl:choose>
          <xsl:when test="$setting/@onbatt_alert = 1">$#15 min</xsl:when>
          <xsl:when test="$setting/@onbatt_alert = 2">$#30 min</xsl:when>
          <xsl:when test="$setting/@onbatt_alert = 3">$#45 min</xsl:when>
          <xsl:when test="$setting/@onbatt_alert = 4">$#60 min</xsl:when>
          <xsl:otherwise>$#Disable</xsl:otherwise></xsl:choose></xsl:with-param></xsl:call-template>
      <xsl:call-template name="row"><xsl:with-param name="label">$#Enable Courtesy Over Beep</xsl:with-param>
        <xsl:with-param name="value"><xsl:choose>
          <xsl:when test="$setting/@courtesy_over = '1'">$#Enable</xsl:when>
          <xsl:otherwise>$#Disable</xsl:otherwise></xsl:choose></xsl:with-param></xsl:call-template>
    </xsl:if>
  </table>

  <h2>$#Audio Settings</h2>
  <table class="std">
    <xsl:call-template name="row"><xsl:with-param name="label">$#Microphone Gain</xsl:with-param>
      <xsl:with-param name="value"><xsl:call-template name="level"><xsl:with-param name="value" select="$setting/@microphoneGain"/></xsl:call-template></xsl:with-param></xsl:call-template>
    <xsl:call-template name="row"><xsl:with-param name="label">$#Accessory Microphone Gain</xsl:with-param>
      <xsl:with-param name="value"><xsl:call-template name="level"><xsl:with-param name="value" select="$setting/@accessoryMicrophoneGain"/></xsl:call-template></xsl:with-param></xsl:call-template>
    <xsl:if test="$limit/@disable_vox_feature = '0'">
      <xsl:call-template name="row"><xsl:with-param name="label">$#VOX Level</xsl:with-param>
        <xsl:with-param name="value"><xsl:call-template name="level"><xsl:with-param name="value" select="$setting/@vox_level"/></xsl:call-template></xsl:with-param></xsl:call-template>
    </xsl:if>
    <xsl:if test="$limit/@disable_ivox_feature = '0'">
      <xsl:call-template name="row"><xsl:with-param name="label">$#iVOX Level</xsl:with-param>
        <xsl:with-param name="value"><xsl:call-template name="level"><xsl:with-param name="value" select="$setting/@ivol_level"/></xsl:call-template></xsl:with-param></xsl:call-template>
    </xsl:if>
    <xsl:if test="$limit/@disable_roger_beep_feature = '0'">
      <xsl:call-template name="row"><xsl:with-param name="label">$#Roger Beep Tone</xsl:with-param>
        <xsl:with-param name="value"><xsl:call-template name="onoff"><xsl:with-param name="value" select="$setting/@rogerBeepTone"/></xsl:call-template></xsl:with-param></xsl:call-template>
    </xsl:if>
    <xsl:if test="$limit/@disable_keypad_beep_feature = '0'">
      <xsl:call-template name="row"><xsl:with-param name="label">$#Keypad Beep</xsl:with-param>
        <xsl:with-param name="value"><xsl:call-template name="onoff"><xsl:with-param name="value" select="$setting/@keypadBeep"/></xsl:call-template></xsl:with-param></xsl:call-template>
    </xsl:if>
    <xsl:if test="$limit/@voice_chip_enable = '1'">
      <xsl:call-template name="row"><xsl:with-param name="label">$#Voice Language</xsl:with-param>
        <xsl:with-param name="value"><xsl:choose>
          <xsl:when test="$setting/@voice_language = 0">$#English</xsl:when>
          <xsl:when test="$setting/@voice_language = 1">Français</xsl:when>
          <xsl:when test="$setting/@voice_language = 2">Español</xsl:when>
          <xsl:otherwise>$#OFF</xsl:otherwise></xsl:choose></xsl:with-param></xsl:call-template>
    </xsl:if>
  </table>

  <h2>$#Buttons</h2>
  <table class="std">
    <xsl:call-template name="row"><xsl:with-param name="label">$#Side Button 1</xsl:with-param>
      <xsl:with-param name="value"><xsl:call-template name="button"><xsl:with-param name="code" select="$setting/@side1_but"/></xsl:call-template></xsl:with-param></xsl:call-template>
    <xsl:call-template name="row"><xsl:with-param name="label">$#Side Button 2</xsl:with-param>
      <xsl:with-param name="value"><xsl:call-template name="button"><xsl:with-param name="code" select="$setting/@side2_but"/></xsl:call-template></xsl:with-param></xsl:call-template>
    <xsl:call-template name="row"><xsl:with-param name="label">$#Prog 1 (URB)</xsl:with-param>
      <xsl:with-param name="value"><xsl:call-template name="button"><xsl:with-param name="code" select="$setting/@upper_right_but"/></xsl:call-template></xsl:with-param></xsl:call-template>
    <xsl:call-template name="row"><xsl:with-param name="label">$#Prog 2 (LLB)</xsl:with-param>
      <xsl:with-param name="value"><xsl:call-template name="button"><xsl:with-param name="code" select="$setting/@lower_left_but"/></xsl:call-template></xsl:with-param></xsl:call-template>
    <xsl:call-template name="row"><xsl:with-param name="label">$#Prog 3 (LRB)</xsl:with-param>
      <xsl:with-param name="value"><xsl:call-template name="button"><xsl:with-param name="code" select="$setting/@lower_right_but"/></xsl:call-template></xsl:with-param></xsl:call-template>
    <xsl:for-each select="$setting/preset">
      <xsl:variable name="c" select="/TarnProfile/channels/channel[position() = current()/@channel + 1]"/>
      <xsl:call-template name="row">
        <xsl:with-param name="label"><xsl:choose><xsl:when test="position() = 1">$#Preset 1 Channel</xsl:when><xsl:otherwise>$#Preset 2 Channel</xsl:otherwise></xsl:choose></xsl:with-param>
        <xsl:with-param name="value"><xsl:value-of select="@channel + 1"/><xsl:if test="$c"> - <xsl:value-of select="$c/@name"/></xsl:if></xsl:with-param>
      </xsl:call-template>
    </xsl:for-each>
  </table>

  <h2>$#Channels</h2>
  <!-- Two tables, so that each fits the width of a portrait page: the
       frequencies and codes, then the channel's other settings. -->
  <table class="std Channels" width="100%">
    <tr><th rowspan="2">$#Channel #</th><th rowspan="2">$#Name</th><th colspan="3">$#Receive</th><th colspan="3">$#Transmit</th></tr>
    <tr><th>$#Frequency(Index)</th><th>$#PL/DPL Code</th><th>$#Bandwidth</th><th>$#Frequency(Index)</th><th>$#PL/DPL Code</th><th>$#Bandwidth</th></tr>
    <xsl:for-each select="channels/channel">
      <tr>
        <xsl:if test="@disable_channel = '1'"><xsl:attribute name="class">Disabled</xsl:attribute></xsl:if>
        <td><xsl:value-of select="position()"/></td>
        <td><xsl:value-of select="@name"/></td>
        <td class="Freq"><xsl:call-template name="frequency"><xsl:with-param name="index" select="@rx_freq_ndx"/>
              <xsl:with-param name="low" select="$rx_freq_start"/><xsl:with-param name="high" select="$rx_freq_end"/></xsl:call-template></td>
        <td><xsl:call-template name="code"><xsl:with-param name="text" select="@rx_code"/></xsl:call-template></td>
        <td><xsl:choose><xsl:when test="@rx_bw = '1'">$#25KHz</xsl:when><xsl:otherwise>$#12.5KHz</xsl:otherwise></xsl:choose></td>
        <td class="Freq"><xsl:call-template name="frequency"><xsl:with-param name="index" select="@tx_freq_ndx"/>
              <xsl:with-param name="low" select="$tx_freq_start"/><xsl:with-param name="high" select="$tx_freq_end"/></xsl:call-template></td>
        <td><xsl:call-template name="code"><xsl:with-param name="text" select="@tx_code"/></xsl:call-template></td>
        <td><xsl:choose><xsl:when test="@tx_bw = '1'">$#25KHz</xsl:when><xsl:otherwise>$#12.5KHz</xsl:otherwise></xsl:choose></td>
      </tr>
    </xsl:for-each>
  </table>
  <p class="Gap"></p>
  <table class="std Channels" width="100%">
    <tr><th>$#Channel #</th><th>$#Name</th>
        <th>$#Talkaround Power</th><th>$#Repeater Power</th><th>$#Repeater/Talkaround</th>
        <th>$#Scramble</th><th>$#Auto Scan</th>
        <xsl:if test="$limit/@talkaround_scan_enable = '1'"><th>$#Talkaround Scan</th></xsl:if>
        <xsl:if test="$limit/@disable_channel_enable = '1'"><th>$#Disable Channel</th></xsl:if></tr>
    <xsl:for-each select="channels/channel">
      <tr>
        <xsl:if test="@disable_channel = '1'"><xsl:attribute name="class">Disabled</xsl:attribute></xsl:if>
        <td><xsl:value-of select="position()"/></td>
        <td><xsl:value-of select="@name"/></td>
        <td><xsl:choose><xsl:when test="@talkaround_power = '1'">$#High</xsl:when><xsl:otherwise>$#Low</xsl:otherwise></xsl:choose></td>
        <td><xsl:choose><xsl:when test="@repeater_power = '1'">$#High</xsl:when><xsl:otherwise>$#Low</xsl:otherwise></xsl:choose></td>
        <td><xsl:choose><xsl:when test="@repeater = '1'">$#Repeater</xsl:when><xsl:otherwise>$#Disable</xsl:otherwise></xsl:choose></td>
        <td><xsl:choose>
          <xsl:when test="@scramble_code = 1">$#Scramble code 1</xsl:when>
          <xsl:when test="@scramble_code = 2">$#Scramble code 2</xsl:when>
          <xsl:when test="@scramble_code = 3">$#Scramble code 3</xsl:when>
          <xsl:otherwise>$#OFF</xsl:otherwise></xsl:choose></td>
        <td><xsl:call-template name="onoff"><xsl:with-param name="value" select="@autoScan"/></xsl:call-template></td>
        <xsl:if test="$limit/@talkaround_scan_enable = '1'"><td><xsl:call-template name="onoff"><xsl:with-param name="value" select="@talkaround_scan"/></xsl:call-template></td></xsl:if>
        <xsl:if test="$limit/@disable_channel_enable = '1'"><td><xsl:call-template name="onoff"><xsl:with-param name="value" select="@disable_channel"/></xsl:call-template></td></xsl:if>
      </tr>
    </xsl:for-each>
  </table>

  <h2>$#Frequency Range (MHz)</h2>
  <table class="std">
    <tr><th>$#Index</th><th>$#Frequency</th><th>$#Bandwidth</th><th>$#Power Level</th><th>$#Compander</th></tr>
    <xsl:for-each select="frequencies/frequency">
      <tr>
        <td><xsl:value-of select="position()"/></td>
        <td><xsl:call-template name="mhz"><xsl:with-param name="hz" select="@freq"/></xsl:call-template> $#MHz</td>
        <td><xsl:choose>
          <xsl:when test="@bandwidth = 0">$#12.5 KHz only</xsl:when>
          <xsl:when test="@bandwidth = 1">$#25 KHz only</xsl:when>
          <xsl:when test="@bandwidth = 2">$#User selectable with 12.5 KHz as default</xsl:when>
          <xsl:when test="@bandwidth = 3">$#User selectable with 25 KHz as default</xsl:when>
          <xsl:otherwise><xsl:value-of select="@bandwidth"/></xsl:otherwise></xsl:choose></td>
        <td><xsl:choose>
          <xsl:when test="@power_level = 0">$#Low power only</xsl:when>
          <xsl:when test="@power_level = 1">$#High Power only</xsl:when>
          <xsl:when test="@power_level = 2">$#User selectable with low power as default</xsl:when>
          <xsl:when test="@power_level = 3">$#User Selectable with high power as default</xsl:when>
          <xsl:otherwise><xsl:value-of select="@power_level"/></xsl:otherwise></xsl:choose></td>
        <td><xsl:choose>
          <xsl:when test="@compander_lle_mode = 2">$#ON</xsl:when>
          <xsl:when test="@compander_lle_mode = 3">$#OFF</xsl:when>
          <xsl:otherwise>$#ON/OFF</xsl:otherwise></xsl:choose></td>
      </tr>
    </xsl:for-each>
  </table>

  <h2>$#Scan List</h2>
  <table class="std">
    <tr><th colspan="{$scanColumns}">$#Scan List Member</th></tr>
    <!-- members flow into rows of four; the marker opens each row -->
    <xsl:for-each select="channels/channel[@in_scanlist = '1']">
      <xsl:if test="(position() - 1) mod $scanColumns = 0"><xsl:text>ABCDEFGTRTRTRTRTRTRTRTRTRTRTRTRTRTRTRTRTRTRTRTRTRTRFCKUOPQWBFDSA</xsl:text></xsl:if>
      <td><xsl:value-of select="count(preceding-sibling::channel) + 1"/> - <xsl:value-of select="@name"/></td>
    </xsl:for-each>
  </table>

  <h2>$#Customized PL</h2>
  <table class="std">
    <xsl:for-each select="$setting/@PLcode124 | $setting/@PLcode125 | $setting/@PLcode126 | $setting/@PLcode127 | $setting/@PLcode128 | $setting/@PLcode129">
      <xsl:call-template name="row">
        <xsl:with-param name="label"><xsl:choose>
          <xsl:when test="name() = 'PLcode124'">$#PL Code 124 (Hz)</xsl:when>
          <xsl:when test="name() = 'PLcode125'">$#PL Code 125 (Hz)</xsl:when>
          <xsl:when test="name() = 'PLcode126'">$#PL Code 126 (Hz)</xsl:when>
          <xsl:when test="name() = 'PLcode127'">$#PL Code 127 (Hz)</xsl:when>
          <xsl:when test="name() = 'PLcode128'">$#PL Code 128 (Hz)</xsl:when>
          <xsl:otherwise>$#PL Code 129 (Hz)</xsl:otherwise></xsl:choose></xsl:with-param>
        <xsl:with-param name="value"><xsl:value-of select="format-number(. div 10, '#.0')"/></xsl:with-param>
      </xsl:call-template>
    </xsl:for-each>
  </table>

  <h2>$#Customized DPL</h2>
  <table class="std">
    <xsl:for-each select="$setting/@PLcode214 | $setting/@PLcode215 | $setting/@PLcode216 | $setting/@PLcode217 | $setting/@PLcode218 | $setting/@PLcode219">
      <xsl:call-template name="row">
        <xsl:with-param name="label"><xsl:choose>
          <xsl:when test="name() = 'PLcode214'">$#PL Code 214</xsl:when>
          <xsl:when test="name() = 'PLcode215'">$#PL Code 215</xsl:when>
          <xsl:when test="name() = 'PLcode216'">$#PL Code 216</xsl:when>
          <xsl:when test="name() = 'PLcode217'">$#PL Code 217</xsl:when>
          <xsl:when test="name() = 'PLcode218'">$#PL Code 218</xsl:when>
          <xsl:otherwise>$#PL Code 219</xsl:otherwise></xsl:choose></xsl:with-param>
        <xsl:with-param name="value"><xsl:call-template name="dpl"><xsl:with-param name="code" select="."/></xsl:call-template></xsl:with-param>
      </xsl:call-template>
    </xsl:for-each>
  </table>
</xsl:template>

</xsl:stylesheet>
